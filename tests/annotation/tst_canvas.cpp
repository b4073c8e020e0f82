#include "annotation/canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <functional>
#include <vector>

namespace {

void send(Canvas &canvas, QEvent::Type type, QPoint pos, Qt::MouseButton button,
          Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, canvas.mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &event);
}

void press(Canvas &c, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    send(c, QEvent::MouseButtonPress, p, b, b);
}
void drag_to(Canvas &c, QPoint p)
{
    send(c, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
}
void release(Canvas &c, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    send(c, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
}

// A canvas on a clock the test sets, painted into an image on request.
struct Fixture
{
    double now = 100.0;
    Canvas canvas;

    Fixture()
    {
        canvas.resize(400, 300);
        canvas.clock = [this] { return now; };
        canvas.timer->stop();
    }

    QImage paint()
    {
        QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        canvas.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }

    Shape finished(const QString &type, QPointF p0, QPointF p1, double created)
    {
        Shape shape;
        shape.type = type;
        shape.p0 = p0;
        shape.p1 = p1;
        shape.points = {p0, p1};
        shape.color = QColor(0, 0, 255);
        shape.width = 4;
        shape.radius = 0;
        shape.created = created;
        return shape;
    }
};

// Two canvases fed the same input and field writes on one clock. `screen`
// keeps what the incremental one has painted so far: at each tick only the
// area it asks for is cleared (as a translucent window's backing store is)
// and painted again. The other one is painted whole every time.
struct Twin
{
    double now = 100.0;
    Canvas incremental;
    Canvas whole;
    QImage screen;
    int ticks = 0;
    QRegion last_request;
    QString failure;

    Twin()
    {
        for (Canvas *c : {&incremental, &whole}) {
            c->resize(400, 300);
            c->clock = [this] { return now; };
            c->timer->stop();
        }
        incremental.setAttribute(Qt::WA_TranslucentBackground);
        screen = QImage(incremental.size(), QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::transparent);
    }

    template <typename F> void both(F change)
    {
        change(incremental);
        change(whole);
    }

    // Input, either at once or held back until the next tick has asked for
    // its repaint, as if it arrived between a tick and its paint.
    bool input_late = false;
    std::vector<std::function<void()>> late_input;

    template <typename F> void input(F event)
    {
        if (input_late)
            late_input.push_back([this, event] { both(event); });
        else
            both(event);
    }
    void press(QPoint p)
    {
        input([p](Canvas &c) { ::press(c, p); });
    }
    void move(QPoint p)
    {
        input([p](Canvas &c) { drag_to(c, p); });
    }
    void release(QPoint p)
    {
        input([p](Canvas &c) { ::release(c, p); });
    }

    void paint(const QRegion &request)
    {
        last_request = request;
        QPainter clear(&screen);
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect &r : last_request)
            clear.fillRect(r, Qt::transparent);
        clear.end();
        // The region's top-left corner lands on the target offset.
        if (!last_request.isEmpty())
            incremental.render(&screen, last_request.boundingRect().topLeft(), last_request,
                               QWidget::DrawChildren);
    }

    // One timer tick; with a delay the paint comes that much later than the
    // tick, and one more tick follows at the paint's time.
    void tick(double paint_delay = 0.0)
    {
        if (!failure.isEmpty())
            return;
        ++ticks;
        now += 0.016;
        const QRegion request = incremental._changed_region();
        now += paint_delay;
        for (const auto &event : late_input)
            event();
        paint(request);
        if (paint_delay > 0.0 || !late_input.empty())
            paint(incremental._changed_region());
        late_input.clear();
        QImage expected(whole.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        whole.render(&expected, {}, {}, QWidget::DrawChildren);
        if (incremental.shapes.size() != whole.shapes.size() ||
            incremental.laser_trail.size() != whole.laser_trail.size()) {
            failure = QString("tick %1: the lists differ").arg(ticks);
            return;
        }
        for (int y = 0; y < expected.height(); ++y) {
            const QRgb *got = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
            const QRgb *want = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
            for (int x = 0; x < expected.width(); ++x) {
                if (got[x] != want[x]) {
                    failure = QString("tick %1: pixel (%2, %3) is %4, painted whole %5")
                                  .arg(ticks)
                                  .arg(x)
                                  .arg(y)
                                  .arg(got[x], 8, 16)
                                  .arg(want[x], 8, 16);
                    return;
                }
            }
        }
    }
};

} // namespace

class TestCanvas : public QObject
{
    Q_OBJECT

private slots:
    void three_pixel_rule_data();
    void three_pixel_rule();
    void freehand_keeps_press_and_moves_but_not_release();
    void freehand_click_and_double_click_make_dots();
    void any_release_ends_a_left_drag();
    void presses_refused_in_click_through_mode();
    void tool_change_during_drag_data();
    void tool_change_during_drag();
    void undo_and_clear_leave_the_drag_alone();

    void opacity_by_age_data();
    void opacity_by_age();
    void fading_switched_off_and_on();
    void raising_hold_time_restores_a_fading_shape();
    void backdrop_only_in_drawing_mode();
    void drawn_alpha_is_opacity_not_stored_alpha();

    void arrow_head_points_data();
    void arrow_head_points();
    void arrow_is_drawn_with_filled_head();
    void rectangle_is_outlined_and_normalised();
    void dot_radius_data();
    void dot_radius();

    void laser_samples_expire();
    void laser_segment_takes_newer_sample_opacity();
    void laser_head_glow_and_core();
    void freehand_joints_show_the_colour_twice();

    void incremental_frames_match_whole_paints_data();
    void incremental_frames_match_whole_paints();
    void idle_ticks_ask_for_nothing();
    void one_fading_shape_asks_for_its_own_area();
    void full_repaint_switch_asks_for_everything();
};

void TestCanvas::three_pixel_rule_data()
{
    QTest::addColumn<QPoint>("release_at");
    QTest::addColumn<int>("shapes");
    QTest::newRow("distance 3 makes nothing") << QPoint(103, 100) << 0;
    QTest::newRow("distance sqrt 10 makes a shape") << QPoint(103, 101) << 1;
    QTest::newRow("distance sqrt 8 makes nothing") << QPoint(102, 102) << 0;
    QTest::newRow("distance sqrt 13 makes a shape") << QPoint(102, 103) << 1;
    QTest::newRow("wandering back to the start makes nothing") << QPoint(101, 99) << 0;
}

void TestCanvas::three_pixel_rule()
{
    QFETCH(QPoint, release_at);
    QFETCH(int, shapes);
    Fixture f;
    f.canvas.current_tool = "rect";
    press(f.canvas, {100, 100});
    drag_to(f.canvas, {250, 200});
    QVERIFY(f.canvas.live_shape.has_value());
    drag_to(f.canvas, release_at);
    release(f.canvas, release_at);
    QCOMPARE(f.canvas.shapes.size(), shapes);
    QVERIFY(!f.canvas.live_shape);
    QVERIFY(!f.canvas.drawing);
    if (shapes) {
        const Shape &s = f.canvas.shapes.first();
        QCOMPARE(s.p0, QPointF(100, 100));
        QCOMPARE(s.p1, QPointF(release_at));
        QCOMPARE(s.created, std::optional<double>(100.0));
    }
}

void TestCanvas::freehand_keeps_press_and_moves_but_not_release()
{
    Fixture f;
    f.canvas.current_width = 6;
    press(f.canvas, {10, 10});
    drag_to(f.canvas, {20, 15});
    drag_to(f.canvas, {30, 25});
    f.canvas.current_width = 9; // a width hotkey in mid-stroke
    release(f.canvas, {40, 40});
    QCOMPARE(f.canvas.shapes.size(), 1);
    const Shape &s = f.canvas.shapes.first();
    QCOMPARE(s.type, QString("freehand"));
    QCOMPARE(s.points, (QVector<QPointF>{{10, 10}, {20, 15}, {30, 25}}));
    QCOMPARE(s.width, 9);
    QVERIFY(f.canvas.freehand_points.isEmpty());
}

void TestCanvas::freehand_click_and_double_click_make_dots()
{
    Fixture f;
    press(f.canvas, {50, 60});
    release(f.canvas, {50, 60});
    QCOMPARE(f.canvas.shapes.size(), 1);
    QCOMPARE(f.canvas.shapes[0].points, QVector<QPointF>{QPointF(50, 60)});

    // The second press of a double click arrives as a double-click event.
    press(f.canvas, {50, 60});
    release(f.canvas, {50, 60});
    send(f.canvas, QEvent::MouseButtonDblClick, {50, 60}, Qt::LeftButton, Qt::LeftButton);
    release(f.canvas, {50, 60});
    QCOMPARE(f.canvas.shapes.size(), 3);
}

void TestCanvas::any_release_ends_a_left_drag()
{
    Fixture f;
    f.canvas.current_tool = "circle";
    press(f.canvas, {10, 10}, Qt::RightButton);
    QVERIFY(!f.canvas.drawing);
    press(f.canvas, {10, 10});
    drag_to(f.canvas, {60, 40});
    release(f.canvas, {60, 40}, Qt::RightButton);
    QCOMPARE(f.canvas.shapes.size(), 1);
    QCOMPARE(f.canvas.shapes[0].p1, QPointF(60, 40));
    release(f.canvas, {90, 90});
    QCOMPARE(f.canvas.shapes.size(), 1);
}

void TestCanvas::presses_refused_in_click_through_mode()
{
    Fixture f;
    f.canvas.click_through = true;
    f.canvas.current_tool = "laser";
    press(f.canvas, {10, 10});
    QVERIFY(!f.canvas.drawing);
    QVERIFY(f.canvas.laser_trail.isEmpty());
}

void TestCanvas::tool_change_during_drag_data()
{
    QTest::addColumn<QString>("at_press");
    QTest::addColumn<QString>("at_release");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("laser_samples");
    QTest::newRow("freehand to rect builds from press point") << "freehand"
                                                              << "rect"
                                                              << "rect" << 0;
    QTest::newRow("rect to freehand captures later moves") << "rect"
                                                           << "freehand"
                                                           << "freehand" << 0;
    QTest::newRow("arrow to laser keeps nothing") << "arrow"
                                                  << "laser"
                                                  << "" << 1;
    QTest::newRow("laser to circle builds from laser press") << "laser"
                                                             << "circle"
                                                             << "circle" << 1;
    QTest::newRow("rect to arrow keeps the new tool") << "rect"
                                                      << "arrow"
                                                      << "arrow" << 0;
}

void TestCanvas::tool_change_during_drag()
{
    QFETCH(QString, at_press);
    QFETCH(QString, at_release);
    QFETCH(QString, kept);
    QFETCH(int, laser_samples);
    Fixture f;
    f.canvas.current_tool = at_press;
    press(f.canvas, {100, 100});
    drag_to(f.canvas, {120, 110});
    f.canvas.current_tool = at_release;
    drag_to(f.canvas, {150, 140});
    release(f.canvas, {150, 140});

    QCOMPARE(f.canvas.laser_trail.size(), laser_samples + (at_press == "laser" ? 1 : 0));
    if (kept.isEmpty()) {
        QVERIFY(f.canvas.shapes.isEmpty());
        return;
    }
    QCOMPARE(f.canvas.shapes.size(), 1);
    const Shape &s = f.canvas.shapes.first();
    QCOMPARE(s.type, kept);
    if (kept == "freehand")
        QCOMPARE(s.points, QVector<QPointF>{QPointF(150, 140)});
    else
        QCOMPARE(s.p0, QPointF(100, 100));
}

void TestCanvas::undo_and_clear_leave_the_drag_alone()
{
    Fixture f;
    f.canvas.current_tool = "rect";
    press(f.canvas, {0, 0});
    release(f.canvas, {50, 50});
    press(f.canvas, {10, 10});
    drag_to(f.canvas, {80, 80});
    f.canvas.shapes.clear();
    release(f.canvas, {80, 80});
    QCOMPARE(f.canvas.shapes.size(), 1);
    QCOMPARE(f.canvas.shapes[0].p0, QPointF(10, 10));
}

void TestCanvas::opacity_by_age_data()
{
    QTest::addColumn<double>("hold");
    QTest::addColumn<double>("age");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<bool>("kept");
    QTest::newRow("end of hold is opaque") << 5.0 << 5.0 << 255 << true;
    QTest::newRow("half way through the fade") << 5.0 << 5.7 << 128 << true;
    QTest::newRow("end of fade kept at zero") << 5.0 << 6.4 << 0 << true;
    QTest::newRow("after the fade dropped") << 5.0 << 6.401 << 0 << false;
    QTest::newRow("hold 1 s, quarter faded") << 1.0 << 1.35 << 191 << true;
}

void TestCanvas::opacity_by_age()
{
    QFETCH(double, hold);
    QFETCH(double, age);
    QFETCH(int, alpha);
    QFETCH(bool, kept);
    Fixture f;
    f.now = 0.0;                   // whole ages, so the boundary cases meet exactly
    f.canvas.click_through = true; // no backdrop: alpha belongs to the shape alone
    f.canvas.fade_seconds = hold;
    f.canvas.shapes = {f.finished("rect", {50, 50}, {150, 120}, f.now)};
    f.now += age;
    const QImage image = f.paint();
    QCOMPARE(f.canvas.shapes.size(), kept ? 1 : 0);
    QVERIFY(qAbs(qAlpha(image.pixel(50, 85)) - alpha) <= 1);
}

void TestCanvas::fading_switched_off_and_on()
{
    Fixture f;
    f.canvas.fade_enabled = false;
    f.canvas.shapes = {f.finished("rect", {50, 50}, {150, 120}, f.now)};
    f.now += 600;
    QCOMPARE(qAlpha(f.paint().pixel(50, 85)), 255);
    QCOMPARE(f.canvas.shapes.size(), 1);
    f.canvas.fade_enabled = true;
    f.paint();
    QVERIFY(f.canvas.shapes.isEmpty());
}

void TestCanvas::raising_hold_time_restores_a_fading_shape()
{
    Fixture f;
    f.canvas.click_through = true;
    f.canvas.shapes = {f.finished("rect", {50, 50}, {150, 120}, f.now)};
    f.now += 6.0;
    QVERIFY(qAlpha(f.paint().pixel(50, 85)) < 200);
    f.canvas.fade_seconds = 10.0;
    QCOMPARE(qAlpha(f.paint().pixel(50, 85)), 255);
}

void TestCanvas::backdrop_only_in_drawing_mode()
{
    Fixture f;
    QCOMPARE(f.paint().pixel(5, 5), qRgba(0, 0, 0, 1));
    f.canvas.click_through = true;
    QCOMPARE(f.paint().pixel(5, 5), qRgba(0, 0, 0, 0));
}

void TestCanvas::drawn_alpha_is_opacity_not_stored_alpha()
{
    Fixture f;
    f.canvas.click_through = true;
    Shape s = f.finished("rect", {50, 50}, {150, 120}, f.now);
    s.color = QColor(0, 0, 255, 40);
    f.canvas.shapes = {s};
    QCOMPARE(qAlpha(f.paint().pixel(50, 85)), 255);
    QCOMPARE(f.canvas.shapes[0].color.alpha(), 40);
}

void TestCanvas::arrow_head_points_data()
{
    QTest::addColumn<QPointF>("tip");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("width");
    QTest::addColumn<QPointF>("base");
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");
    QTest::newRow("rightwards, width 4") << QPointF(200, 100) << 0.0 << 4.0 << QPointF(177.830, 100)
                                         << QPointF(177.830, 106.4) << QPointF(177.830, 93.6);
    QTest::newRow("downwards, width 4")
        << QPointF(100, 200) << M_PI / 2 << 4.0 << QPointF(100, 177.830) << QPointF(93.6, 177.830)
        << QPointF(106.4, 177.830);
    QTest::newRow("width 2 uses the 12 pixel minimum")
        << QPointF(0, 0) << 0.0 << 2.0 << QPointF(-20.785, 0) << QPointF(-20.785, 6)
        << QPointF(-20.785, -6);
    QTest::newRow("width 12") << QPointF(0, 0) << 0.0 << 12.0 << QPointF(-66.511, 0)
                              << QPointF(-66.511, 19.2) << QPointF(-66.511, -19.2);
}

void TestCanvas::arrow_head_points()
{
    QFETCH(QPointF, tip);
    QFETCH(double, angle);
    QFETCH(double, width);
    QFETCH(QPointF, base);
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    const auto head = Canvas::_arrow_head_points(tip, angle, width);
    const QPointF expected[] = {base, first, second};
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(QLineF(head[i], expected[i]).length() < 0.001,
                 qPrintable(QString("corner %1").arg(i)));
    }
}

void TestCanvas::arrow_is_drawn_with_filled_head()
{
    Fixture f;
    f.canvas.click_through = true;
    f.canvas.shapes = {f.finished("arrow", {100, 100}, {200, 100}, f.now)};
    const QImage image = f.paint();
    QCOMPARE(image.pixel(190, 101), qRgb(0, 0, 255)); // inside the head
    QCOMPARE(image.pixel(180, 104), qRgb(0, 0, 255)); // near the first base corner
    QCOMPARE(qAlpha(image.pixel(175, 106)), 0);       // behind the base, off the shaft
    QCOMPARE(image.pixel(140, 100), qRgb(0, 0, 255)); // shaft
    QCOMPARE(qAlpha(image.pixel(205, 100)), 0);       // beyond the tip
}

void TestCanvas::rectangle_is_outlined_and_normalised()
{
    Fixture f;
    f.canvas.click_through = true;
    f.canvas.shapes = {f.finished("rect", {200, 150}, {100, 100}, f.now)};
    const QImage image = f.paint();
    QCOMPARE(image.pixel(100, 125), qRgb(0, 0, 255)); // left edge
    QCOMPARE(image.pixel(199, 100), qRgb(0, 0, 255)); // square corner, radius 0
    QCOMPARE(qAlpha(image.pixel(150, 125)), 0);       // inside stays clear
}

void TestCanvas::dot_radius_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("radius");
    QTest::newRow("width 2") << 2 << 2.0;
    QTest::newRow("width 4") << 4 << 3.0;
    QTest::newRow("width 12") << 12 << 7.0;
}

void TestCanvas::dot_radius()
{
    QFETCH(int, width);
    QFETCH(double, radius);
    Fixture f;
    f.canvas.current_width = width;
    press(f.canvas, {100, 100});
    release(f.canvas, {100, 100});
    f.canvas.click_through = true;
    const QImage image = f.paint();
    // Pixels well inside the disc are covered fully, pixels well outside not at all.
    for (int y = 90; y < 110; ++y) {
        for (int x = 90; x < 110; ++x) {
            const double d = QLineF(QPointF(100, 100), QPointF(x + 0.5, y + 0.5)).length();
            if (d <= radius - 0.75)
                QCOMPARE(image.pixel(x, y), qRgb(0xff, 0x3b, 0x30));
            else if (d >= radius + 0.75)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        }
    }
}

void TestCanvas::laser_samples_expire()
{
    Fixture f;
    f.canvas.current_tool = "laser";
    press(f.canvas, {100, 100});
    release(f.canvas, {100, 100});
    QVERIFY(f.canvas.shapes.isEmpty());
    f.now += 0.35;
    f.paint();
    QCOMPARE(f.canvas.laser_trail.size(), 1);
    f.now += 0.001;
    f.paint();
    QVERIFY(f.canvas.laser_trail.isEmpty());
}

void TestCanvas::laser_segment_takes_newer_sample_opacity()
{
    Fixture f;
    f.canvas.click_through = true;
    f.canvas.current_width = 4;
    f.canvas.laser_trail = {{{50, 100}, f.now - 0.30}, {{250, 100}, f.now - 0.07}};
    const QImage image = f.paint();
    // Opacity 0.8 from the newer end, not 0.14 from the older one.
    QVERIFY(qAbs(qAlpha(image.pixel(120, 100)) - 204) <= 1);
}

void TestCanvas::laser_head_glow_and_core()
{
    Fixture f;
    f.canvas.click_through = true;
    f.canvas.current_width = 10; // glow radius 22, core radius 9
    f.canvas.laser_trail = {{{200, 150}, f.now - 0.175}};
    const QImage image = f.paint();
    // Core at 0.5 over glow at 0.175: 1 - 0.5 * 0.825 = 0.5875.
    QVERIFY(qAbs(qAlpha(image.pixel(200, 150)) - 150) <= 2);
    QVERIFY(qAbs(qAlpha(image.pixel(200 + 15, 150)) - 45) <= 2); // glow at 0.175
    QCOMPARE(qAlpha(image.pixel(200 + 24, 150)), 0);
}

void TestCanvas::freehand_joints_show_the_colour_twice()
{
    Fixture f;
    f.canvas.click_through = true;
    Shape s = f.finished("freehand", {}, {}, f.now - 5.7); // half way through the fade
    s.points = {{50, 100}, {150, 100}, {150, 200}};
    s.width = 10;
    f.canvas.shapes = {s};
    const QImage image = f.paint();
    QVERIFY(qAbs(qAlpha(image.pixel(100, 100)) - 128) <= 1); // along a segment
    QVERIFY(qAbs(qAlpha(image.pixel(150, 100)) - 191) <= 2); // two caps at the joint
}

namespace {

void undo(Canvas &c)
{
    if (!c.shapes.isEmpty())
        c.shapes.removeLast();
}

// A working session: every kind of drag, setting writes in the middle of
// drags, the laser, undo and clear, mode switches, fading and expiry.
void play_session(Twin &t, double delay)
{
    auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i)
            t.tick(delay);
    };
    auto set = [&](auto change) { t.both(change); };
    auto drag = [&](QPoint from, QPoint to, int steps, int moves_per_tick,
                    std::function<void(int)> midway = {}) {
        t.press(from);
        t.tick(delay);
        for (int i = 1; i <= steps; ++i) {
            const double f = double(i) / steps;
            const QPointF p =
                QPointF(from) + f * QPointF(to - from) + QPointF(0, 25 * std::sin(f * 6.0));
            t.move(p.toPoint());
            if (midway)
                midway(i);
            if (i % moves_per_tick == 0)
                t.tick(delay);
        }
        t.release(to);
        t.tick(delay);
    };

    ticks(3);
    set([](Canvas &c) { c.current_width = 6; });
    drag({20, 30}, {200, 60}, 40, 1);
    drag({30, 200}, {180, 260}, 30, 3, [&](int i) {
        if (i == 10)
            set([](Canvas &c) { c.current_width = 11; });
        if (i == 20)
            set([](Canvas &c) { c.current_color = QColor(0x34, 0xc7, 0x59); });
    });
    set([](Canvas &c) { c.current_tool = "rect"; });
    drag({100, 100}, {250, 220}, 10, 2);
    set([](Canvas &c) { c.current_radius = 30; });
    drag({260, 40}, {390, 140}, 8, 1);
    set([](Canvas &c) { c.current_tool = "circle"; });
    drag({150, 150}, {300, 280}, 12, 4);
    set([](Canvas &c) { c.current_tool = "arrow"; });
    drag({300, 50}, {310, 50}, 3, 1); // shorter than its head
    drag({60, 150}, {60, 150}, 6, 2); // back to the start: nothing kept
    drag({20, 280}, {380, 20}, 5, 1);
    set([](Canvas &c) { c.current_tool = "freehand"; });
    drag({40, 40}, {140, 120}, 12, 1, [&](int i) {
        if (i == 6)
            set([](Canvas &c) { c.current_tool = "rect"; });
    });
    set([](Canvas &c) { c.current_tool = "laser"; });
    drag({50, 250}, {350, 150}, 30, 1);
    ticks(10);
    set([](Canvas &c) { c.current_width = 3; }); // recolours and resizes the trail
    drag({350, 150}, {200, 20}, 10, 2);
    set([](Canvas &c) { c.current_tool = "freehand"; });
    for (int i = 0; i < 2; ++i) { // a double click makes two dots
        t.press({380, 20});
        t.release({380, 20});
    }
    t.tick(delay);
    ticks(2);
    set([](Canvas &c) { c.current_tool = "rect"; });
    drag({350, 250}, {450, 350}, 4, 1); // runs off the canvas
    set([](Canvas &c) { c.click_through = true; });
    ticks(2);
    set([](Canvas &c) { c.current_tool = "laser"; });
    drag({100, 100}, {200, 200}, 4, 1); // refused
    set([](Canvas &c) { c.click_through = false; });
    ticks(200); // the first shapes fade and go
    set(undo);
    ticks(20);
    set([](Canvas &c) { c.fade_seconds = 15.0; }); // fading ones come back
    ticks(3);
    set([](Canvas &c) { c.fade_seconds = 1.0; }); // and several go at once
    ticks(30);
    set(undo);
    set([](Canvas &c) { c.fade_enabled = false; });
    set([](Canvas &c) { c.current_tool = "circle"; });
    drag({10, 10}, {120, 90}, 5, 1);
    ticks(150);
    set([](Canvas &c) { c.fade_enabled = true; }); // the old ones vanish at once
    ticks(5);
    set([](Canvas &c) { c.current_tool = "freehand"; });
    drag({200, 150}, {390, 290}, 20, 1, [&](int i) {
        if (i == 10)
            set([](Canvas &c) { c.shapes = QVector<Shape>(); }); // clear in mid-drag
    });
    drag({150, 200}, {300, 100}, 10, 1);
    ticks(20);
    set(undo);
    ticks(200);
}

} // namespace

void TestCanvas::incremental_frames_match_whole_paints_data()
{
    QTest::addColumn<double>("paint_delay");
    QTest::addColumn<bool>("input_late");
    QTest::newRow("paint at the tick's time") << 0.0 << false;
    QTest::newRow("paint 5 ms after the tick") << 0.005 << false;
    QTest::newRow("input between the tick and its paint") << 0.005 << true;
}

void TestCanvas::incremental_frames_match_whole_paints()
{
    QFETCH(double, paint_delay);
    QFETCH(bool, input_late);
    Twin t;
    t.input_late = input_late;
    play_session(t, paint_delay);
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
    QVERIFY(t.ticks > 500);
    QVERIFY(t.incremental.shapes.isEmpty());
    QVERIFY(t.incremental._changed_region().isEmpty());
}

void TestCanvas::idle_ticks_ask_for_nothing()
{
    Fixture f;
    f.canvas.fade_enabled = false;
    for (int i = 0; i < 20; ++i)
        f.canvas.shapes.append(
            f.finished(i % 2 ? "arrow" : "circle", {10.0 * i, 20}, {10.0 * i + 40, 90}, f.now));
    QVERIFY(!f.canvas._changed_region().isEmpty()); // never painted yet
    f.paint();
    for (int i = 0; i < 3; ++i) {
        f.now += 0.016;
        QVERIFY(f.canvas._changed_region().isEmpty());
    }
    f.canvas.current_radius = 40; // read only when a shape is built
    QVERIFY(f.canvas._changed_region().isEmpty());
}

void TestCanvas::one_fading_shape_asks_for_its_own_area()
{
    Fixture f;
    for (int i = 0; i < 1000; ++i) {
        const QPointF corner((i * 37) % 360, (i * 53) % 260);
        f.canvas.shapes.append(f.finished("rect", corner, corner + QPointF(30, 30), f.now));
    }
    const Shape fading = f.finished("arrow", {100, 100}, {160, 130}, f.now - 5.5);
    f.canvas.shapes.insert(500, fading);
    f.paint();
    f.now += 0.016;
    const QRegion request = f.canvas._changed_region();
    QCOMPARE(request.boundingRect(), Canvas::_shape_bounds(fading));
}

void TestCanvas::full_repaint_switch_asks_for_everything()
{
    qputenv("VELLIMARK_FULL_REPAINT", "1");
    Fixture f;
    qunsetenv("VELLIMARK_FULL_REPAINT");
    f.paint();
    f.now += 0.016;
    QCOMPARE(f.canvas._changed_region(), QRegion(f.canvas.rect()));
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
