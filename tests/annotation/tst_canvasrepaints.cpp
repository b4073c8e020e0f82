// Tests of when and where the canvas repaints: at input, at ticks of a timer
// that sleeps while nothing changes, and frames identical to whole paints.

#include "canvasfixture.h"

#include "annotation/shapepainter.h"

class TestCanvasRepaints : public QObject
{
    Q_OBJECT

private slots:
    void incremental_frames_match_whole_paints_data();
    void incremental_frames_match_whole_paints();
    void later_tools_frames_match_whole_paints_data();
    void later_tools_frames_match_whole_paints();
    void typing_repaints_only_what_changed();
    void the_next_text_shows_at_once();
    void timer_runs_only_while_something_changes_data();
    void timer_runs_only_while_something_changes();
    void a_tick_with_nothing_changed_paints_nothing();
    void one_fading_shape_repaints_its_own_area();
    void full_repaint_switch_repaints_everything();
    void input_is_painted_at_once_data();
    void input_is_painted_at_once();
    void a_fast_mouse_paints_once_a_frame_data();
    void a_fast_mouse_paints_once_a_frame();
    void a_motion_waits_at_most_one_refresh_data();
    void a_motion_waits_at_most_one_refresh();
    void input_between_a_tick_and_its_paint_is_painted_whole();
    void what_lies_off_the_canvas_is_dropped_on_time_data();
    void what_lies_off_the_canvas_is_dropped_on_time();
};

void TestCanvasRepaints::incremental_frames_match_whole_paints_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<double>("paint_delay");
    QTest::newRow("seed 1, paint at the tick's time") << 1u << 0.0;
    QTest::newRow("seed 2, paint at the tick's time") << 2u << 0.0;
    QTest::newRow("seed 3, paint 5 ms after the tick") << 3u << 0.005;
}

void TestCanvasRepaints::incremental_frames_match_whole_paints()
{
    QFETCH(unsigned, seed);
    QFETCH(double, paint_delay);
    Twin t(seed);
    t.paint_delay = paint_delay;
    play_session(t);
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
    QVERIFY(t.ticks > 300);
    QVERIFY(t.incremental.history.shapes.isEmpty());
    QVERIFY(t.incremental.laser_trail.isEmpty());
    QVERIFY(t.timer_sleeps());
}

namespace {

void key(Canvas &c, Qt::Key k, const QString &text = {})
{
    QTest::sendKeyEvent(QTest::Click, &c, k, text, Qt::NoModifier);
}

// The highlighter crossing itself, straight lines, freehand with Shift, text
// typed, corrected and finished in several ways, undo and redo.
void play_tool_session(Twin &t)
{
    auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i)
            t.step();
    };
    auto set = [&](std::function<void(Canvas &)> change) { t.set(change); };
    auto path = [&](const QVector<QPoint> &points, Qt::KeyboardModifiers modifiers = {}) {
        for (int i = 0; i < points.size(); ++i) {
            const QPoint p = points.at(i);
            const QEvent::Type type = i == 0                   ? QEvent::MouseButtonPress
                                      : i == points.size() - 1 ? QEvent::MouseButtonRelease
                                                               : QEvent::MouseMove;
            t.input([=](Canvas &c) {
                const Qt::MouseButton button =
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
                const Qt::MouseButtons held =
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
                QMouseEvent event(type, p, c.mapToGlobal(p), button, held, modifiers);
                QCoreApplication::sendEvent(&c, &event);
            });
            t.step();
        }
    };
    auto type = [&](const QString &text) {
        for (const QChar ch : text) {
            if (ch == QLatin1Char('\n'))
                t.input([](Canvas &c) { key(c, Qt::Key_Return); });
            else
                t.input([ch](Canvas &c) { key(c, Qt::Key_unknown, QString(ch)); });
            t.step();
        }
    };

    ticks(3);
    set([](Canvas &c) { c.current_tool = "highlighter"; });
    path({{20, 150}, {120, 150}, {200, 150}, {200, 250}, {120, 250}, {120, 50}, {300, 60}});
    set([](Canvas &c) { c.current_tool = "line"; });
    path({{30, 30}, {200, 280}, {300, 100}, {380, 30}});
    set([](Canvas &c) { c.current_tool = "freehand"; });
    path({{40, 200}, {80, 260}, {150, 280}}, Qt::ShiftModifier);
    path({{300, 200}, {320, 260}, {350, 280}});
    set([](Canvas &c) { c.current_tool = "text"; });
    path({{60, 60}, {60, 60}});
    type("Hallo Welt\nzwei");
    for (int i = 0; i < 6; ++i) {
        t.input([](Canvas &c) { key(c, Qt::Key_Backspace); });
        t.step();
    }
    type("xy");
    set([](Canvas &c) { c.current_width = 7; }); // a text being typed keeps its size
    type("Wörter");
    t.input([](Canvas &c) { key(c, Qt::Key_Escape); });
    ticks(2);
    path({{250, 180}, {250, 180}});
    type("zweiter");
    path({{20, 20}, {20, 20}}); // a click elsewhere ends it and starts the next
    type("dritter");
    t.input([](Canvas &c) { key(c, Qt::Key_Escape); });
    ticks(2);
    set([](Canvas &c) { c.undo(); });
    ticks(2);
    set([](Canvas &c) { c.undo(); });
    ticks(2);
    set([](Canvas &c) { c.redo(); });
    ticks(100);
    set([](Canvas &c) { c.redo(); });
    ticks(600); // all fade and go
}

// A shown canvas on the test's clock, painted once.
struct Shown
{
    double now = 100.0;
    ScreenCanvas canvas;
    TimerWatch watch;
    // When the toolkit last delivered a paint, on the test's clock.
    double painted_at = -1.0;

    explicit Shown(const QVector<Shape> &shapes = {})
    {
        canvas.resize(400, 300);
        canvas.scheduler.clock = [this] { return now; };
        canvas.screen = transparent_image(canvas.size());
        canvas.history.shapes = shapes;
        canvas.show_exposed();
        settle();
    }
    // Delivers the paints that the toolkit has been asked for.
    QVector<QRegion> settle(bool ticked = false)
    {
        QCoreApplication::sendPostedEvents();
        const QVector<QRegion> paints = canvas.paints;
        canvas.flush();
        watch.follow(canvas.scheduler.timer, now, ticked || !paints.isEmpty());
        if (!paints.isEmpty())
            painted_at = now;
        return paints;
    }
    QVector<QRegion> tick()
    {
        QMetaObject::invokeMethod(canvas.scheduler.timer, "timeout");
        watch.fired(canvas.scheduler.timer);
        return settle(true);
    }
    // Moves the clock on to `time`, firing the timer whenever it is due.
    void run_until(double time)
    {
        for (int ticks = 0; watch.due <= time && ticks < 1000; ++ticks) {
            now = watch.due;
            tick();
        }
        now = time;
    }
};

} // namespace

void TestCanvasRepaints::later_tools_frames_match_whole_paints_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("seed 4") << 4u;
    QTest::newRow("seed 5") << 5u;
}

void TestCanvasRepaints::later_tools_frames_match_whole_paints()
{
    QFETCH(unsigned, seed);
    Twin t(seed);
    play_tool_session(t);
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
    QVERIFY(t.incremental.history.shapes.isEmpty());
    QVERIFY(t.timer_sleeps());
}

// A character typed at the end of a long text repaints about its own width,
// at once; the text on screen is then that of a whole paint.
void TestCanvasRepaints::typing_repaints_only_what_changed()
{
    Shown s;
    s.canvas.current_tool = "text";
    press(s.canvas, {20, 100});
    QTest::keyClicks(&s.canvas, "Eine lange Zeile Text");
    s.settle();
    const int text_width = ShapePainter::bounds(*s.canvas.live_shape).width();
    s.now += RepaintTracker::FRAME_SECONDS;
    QTest::keyClicks(&s.canvas, "W");
    const QVector<QRegion> paints = s.settle();
    QCOMPARE(paints.size(), 1);
    QVERIFY2(paints[0].boundingRect().width() < text_width / 4,
             qPrintable(QString("%1 of %2").arg(paints[0].boundingRect().width()).arg(text_width)));
    QCOMPARE(s.canvas.screen, s.canvas.whole_frame());
    QVERIFY(!s.canvas.scheduler.timer->isActive()); // typing wakes nothing up
}

// A click away from the text being typed shows the text as a shape and the
// cursor at the click in the same turn of the event loop.
void TestCanvasRepaints::the_next_text_shows_at_once()
{
    Shown s;
    s.canvas.current_tool = "text";
    press(s.canvas, {100, 80});
    QTest::keyClicks(&s.canvas, "Wort");
    s.settle();
    s.now += RepaintTracker::FRAME_SECONDS;
    press(s.canvas, {250, 200});
    QVERIFY(!s.settle().isEmpty());
    QCOMPARE(s.canvas.screen, s.canvas.whole_frame());
}

void TestCanvasRepaints::timer_runs_only_while_something_changes_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("interval");
    QTest::newRow("fading off: stopped") << "fading off" << false << 0;
    QTest::newRow("a shape holding: wakes when it starts to fade") << "holding" << true << 2000;
    QTest::newRow("a shape fading: every frame") << "fading" << true << 16;
    QTest::newRow("a laser trail: every frame") << "laser" << true << 16;
    QTest::newRow("a drag: every frame") << "drag" << true << 16;
}

void TestCanvasRepaints::timer_runs_only_while_something_changes()
{
    QFETCH(QString, scene);
    QFETCH(bool, active);
    QFETCH(int, interval);
    Fixture f;
    QVector<Shape> shapes = {f.finished("rect", {50, 50}, {150, 120}, 100.0 - 1.5),
                             f.finished("circle", {60, 60}, {90, 90}, 100.0 - 3.0)};
    if (scene == "fading")
        shapes.append(f.finished("arrow", {10, 10}, {90, 20}, 100.0 - 5.5));
    Shown s(shapes);
    s.canvas.fade_enabled = scene != "fading off";
    s.canvas.update();
    if (scene == "laser")
        s.canvas.laser_trail = {{{30, 30}, s.now}};
    if (scene == "drag")
        press(s.canvas, {200, 200});
    s.settle();
    QCOMPARE(s.canvas.scheduler.timer->isActive(), active);
    if (active) {
        QCOMPARE(s.canvas.scheduler.timer->isSingleShot(), interval != 16);
        QCOMPARE(s.canvas.scheduler.timer->interval(), interval);
    }
}

void TestCanvasRepaints::a_tick_with_nothing_changed_paints_nothing()
{
    Fixture f;
    QVector<Shape> shapes;
    for (int i = 0; i < 20; ++i)
        shapes.append(
            f.finished(i % 2 ? "arrow" : "circle", {10.0 * i, 20}, {10.0 * i + 40, 90}, 100.0));
    Shown s(shapes);
    for (int i = 0; i < 3; ++i) {
        s.now += 0.016;
        QVERIFY(s.tick().isEmpty());
    }
    s.canvas.current_radius = 40; // read only when a shape is built
    QVERIFY(s.tick().isEmpty());
}

void TestCanvasRepaints::one_fading_shape_repaints_its_own_area()
{
    Fixture f;
    QVector<Shape> shapes;
    for (int i = 0; i < 1000; ++i) {
        const QPointF corner((i * 37) % 360, (i * 53) % 260);
        shapes.append(f.finished("rect", corner, corner + QPointF(30, 30), f.now));
    }
    const Shape fading = f.finished("arrow", {100, 100}, {160, 130}, f.now - 5.5);
    shapes.insert(500, fading);
    Shown s(shapes);
    s.now += 0.016;
    const QVector<QRegion> paints = s.tick();
    QCOMPARE(paints.size(), 1);
    QCOMPARE(paints[0].boundingRect(), ShapePainter::bounds(fading));
}

void TestCanvasRepaints::full_repaint_switch_repaints_everything()
{
    qputenv("VELLIMARK_FULL_REPAINT", "1");
    Shown s;
    qunsetenv("VELLIMARK_FULL_REPAINT");
    s.canvas.current_tool = "laser";
    s.now += 0.016;
    press(s.canvas, {50, 50});
    QCOMPARE(s.settle(), QVector<QRegion>{QRegion(s.canvas.rect())});
    s.now += 0.016;
    QCOMPARE(s.tick(), QVector<QRegion>{QRegion(s.canvas.rect())});
}

void TestCanvasRepaints::input_is_painted_at_once_data()
{
    tool_rows({"freehand", "rect", "laser"});
}

// Each move a frame after the last paint shows before any tick, and moves
// that arrive within one turn of the event loop make one paint.
void TestCanvasRepaints::input_is_painted_at_once()
{
    QFETCH(QString, tool);
    Shown s;
    s.canvas.current_tool = tool;
    s.canvas.current_width = 6;
    s.canvas.current_radius = 0;
    s.canvas.update();
    s.settle();
    s.now += RepaintTracker::FRAME_SECONDS;
    press(s.canvas, {100, 100});
    s.settle();
    for (int x = 120; x <= 300; x += 60) {
        s.now += RepaintTracker::FRAME_SECONDS;
        drag_to(s.canvas, {x - 10, 150});
        drag_to(s.canvas, {x, 150});
        QCOMPARE(s.settle().size(), 1);
        QCOMPARE(s.canvas.screen.pixel(x, 150), qRgb(0xff, 0x3b, 0x30));
    }
    release(s.canvas, {300, 150});
    s.settle();
    QCOMPARE(s.canvas.screen, s.canvas.whole_frame());
}

void TestCanvasRepaints::a_fast_mouse_paints_once_a_frame_data()
{
    tool_rows({"freehand", "rect", "laser"});
}

// Moves that come, a millisecond apart, within a frame of the last paint wait
// for the next tick, which paints all of them at once.
void TestCanvasRepaints::a_fast_mouse_paints_once_a_frame()
{
    QFETCH(QString, tool);
    Shown s;
    s.canvas.current_tool = tool;
    s.now += RepaintTracker::FRAME_SECONDS;
    press(s.canvas, {100, 100});
    drag_to(s.canvas, {100, 100});
    QCOMPARE(s.settle().size(), 1);
    for (int x = 101; x <= 115; ++x) {
        s.now += 0.001;
        drag_to(s.canvas, {x, 100 + 3 * (x - 100)});
        QVERIFY(s.settle().isEmpty());
    }
    QVERIFY(s.canvas.scheduler.timer->isActive());
    s.now += 0.001;
    QCOMPARE(s.tick().size(), 1);
    QCOMPARE(s.canvas.screen, s.canvas.whole_frame());
}

void TestCanvasRepaints::a_motion_waits_at_most_one_refresh_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("gap");
    QTest::newRow("60 Hz: 16 ms") << 60.0 << 0.016;
    QTest::newRow("120 Hz: 8.3 ms") << 120.0 << 1.0 / 120.0;
    QTest::newRow("144 Hz: 6.9 ms") << 144.0 << 1.0 / 144.0;
    QTest::newRow("30 Hz: capped at 16 ms") << 30.0 << 0.016;
    QTest::newRow("rate unknown: 16 ms") << 0.0 << 0.016;
}

// The shortest gap between paints of input is one refresh of the screen, at
// most 16 ms. A motion within it shows when it ends, measured from the last
// paint, whatever the phase of the tick that runs during a drag; a motion
// less than the timer's millisecond before its end shows at once.
void TestCanvasRepaints::a_motion_waits_at_most_one_refresh()
{
    QFETCH(double, rate);
    QFETCH(double, gap);
    const QRgb ink = qRgb(0xff, 0x3b, 0x30);
    Shown s;
    s.canvas.scheduler.refresh_rate = [rate] { return rate; };
    s.now += 0.016;
    press(s.canvas, {100, 100});
    QCOMPARE(s.settle().size(), 1);
    s.run_until(s.now + 0.026); // out of step with the drag's tick
    drag_to(s.canvas, {140, 100});
    QCOMPARE(s.settle().size(), 1);
    const double painted = s.painted_at;

    s.run_until(painted + gap / 2);
    drag_to(s.canvas, {180, 100});
    QVERIFY(s.settle().isEmpty());
    s.run_until(painted + gap - 0.0005);
    QVERIFY(s.canvas.screen.pixel(160, 100) != ink);
    s.run_until(painted + gap + 0.001); // the timer counts whole milliseconds
    QCOMPARE(s.canvas.screen.pixel(160, 100), ink);

    s.run_until(s.painted_at + gap - 0.0005);
    drag_to(s.canvas, {220, 100});
    QCOMPARE(s.settle().size(), 1);
    QCOMPARE(s.canvas.screen.pixel(200, 100), ink);
    QCOMPARE(s.canvas.screen, s.canvas.whole_frame());
}

// The rectangle grows after the tick has asked for its old area: the
// paint must not cut it off at its old bounds.
void TestCanvasRepaints::input_between_a_tick_and_its_paint_is_painted_whole()
{
    Shown s;
    s.canvas.current_tool = "rect";
    s.canvas.update(); // as the toolbar does after its writes
    s.settle();
    press(s.canvas, {50, 50});
    s.settle();
    drag_to(s.canvas, {120, 100});
    s.now += 0.016;
    QMetaObject::invokeMethod(s.canvas.scheduler.timer, "timeout"); // asks for the area up to there
    drag_to(s.canvas, {300, 250});
    s.settle();
    QCOMPARE(s.canvas.screen, s.canvas.whole_frame());
}

void TestCanvasRepaints::what_lies_off_the_canvas_is_dropped_on_time_data()
{
    QTest::addColumn<bool>("laser");
    QTest::addColumn<double>("gone_after");
    QTest::newRow("laser samples") << true << 0.2 + LASER_FADE_SECONDS;
    QTest::newRow("a shape") << false << 5.0 + FADE_DURATION;
}

void TestCanvasRepaints::what_lies_off_the_canvas_is_dropped_on_time()
{
    QFETCH(bool, laser);
    QFETCH(double, gone_after);
    Shown s;
    const double start = s.now;
    if (laser) {
        s.canvas.current_tool = "laser";
        press(s.canvas, {380, 100});
        s.settle();
        s.now += 0.2; // the samples out there outlive the one inside
        for (int x = 420; x < 600; x += 10)
            drag_to(s.canvas, {x, 100});
        release(s.canvas, {600, 100});
    } else {
        s.canvas.history.shapes = {Fixture().finished("circle", {500, 400}, {560, 450}, s.now)};
        s.canvas.update();
    }
    s.settle();
    while (s.canvas.scheduler.timer->isActive() && s.now < start + 60.0) {
        s.now += 0.016;
        s.tick();
    }
    QVERIFY(s.canvas.laser_trail.isEmpty());
    QVERIFY(s.canvas.history.shapes.isEmpty());
    QVERIFY(s.now <= start + gone_after + 0.032);
}

QTEST_MAIN(TestCanvasRepaints)
#include "tst_canvasrepaints.moc"
