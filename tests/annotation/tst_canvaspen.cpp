// Tests of the canvas under a tablet pen: widths that follow the pressure, the
// eraser end, and undo of what it took away.

#include "../controls/toolbarfixture.h"
#include "canvasfixture.h"

#include <QTabletEvent>

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
using PointerType = QPointingDevice::PointerType;

// Qt 6 tells the pen's tip from its eraser end by the device.
const QPointingDevice *stylus(PointerType pointer)
{
    const auto capabilities =
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure;
    // The event keeps only a pointer to its device, so both devices are static: built on the first
    // call and alive until the program ends. The caller never owns what it gets.
    static const QPointingDevice tip(QStringLiteral("pen"), 1, QInputDevice::DeviceType::Stylus,
                                     PointerType::Pen, capabilities, 1, 3);
    static const QPointingDevice eraser(QStringLiteral("eraser"), 1,
                                        QInputDevice::DeviceType::Stylus, PointerType::Eraser,
                                        capabilities, 1, 3);
    return pointer == PointerType::Eraser ? &eraser : &tip;
}
#else
using PointerType = QTabletEvent::PointerType;
#endif

// A pen's tip (or its eraser end) pressed, moved or lifted at this pressure.
void pen(Canvas &canvas, QEvent::Type type, QPointF pos, double pressure,
         PointerType pointer = PointerType::Pen)
{
    // A move is caused by no button, so it names none here. The held buttons are a separate
    // matter: left stays held during moves and is gone by the release.
    const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
    // The global position is rounded to whole pixels, while the local one passed beside it keeps
    // its fraction.
    const QPointF global = canvas.mapToGlobal(pos.toPoint());
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QTabletEvent event(type, stylus(pointer), pos, global, pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                       button, held);
#else
    QTabletEvent event(type, pos, global, QTabletEvent::Stylus, pointer, pressure, 0, 0, 0.0, 0.0,
                       0, Qt::NoModifier, 1, button, held);
#endif
    // sendEvent delivers before it returns, so the event can live on the stack and a test may look
    // at the canvas straight after the call.
    QCoreApplication::sendEvent(&canvas, &event);
}

// A stroke of the eraser end through these points.
void erase(Canvas &canvas, std::initializer_list<QPointF> points)
{
    // The list needs at least one point, as the first is read unchecked. With a single point the
    // loop runs zero times, and the stroke is a press and a release on the spot.
    const QPointF *p = points.begin();
    pen(canvas, QEvent::TabletPress, *p, 1.0, PointerType::Eraser);
    for (++p; p != points.end(); ++p)
        pen(canvas, QEvent::TabletMove, *p, 1.0, PointerType::Eraser);
    pen(canvas, QEvent::TabletRelease, *(points.end() - 1), 0.0, PointerType::Eraser);
}

// Pixels of column x with more than half their alpha.
int ink_thickness(const QImage &image, int x)
{
    // Counts rows over the whole height, so everything that crosses the column adds up; choose a
    // column that the stroke crosses once. The half-alpha limit keeps faint antialiased edge rows
    // out: a 12 px line centred on y = 150 covers 144 to 156 and counts 12.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += qAlpha(image.pixel(x, y)) > 127;
    return count;
}

bool inked(const QImage &image, QPoint at)
{
    return qAlpha(image.pixel(at)) > 127;
}

void mouse_line(Canvas &canvas, QPoint from, QPoint to)
{
    press(canvas, from);
    // The stop halfway gives the mouse the same points as a three-point pen stroke: from (50, 150)
    // to (350, 150) it passes (200, 150).
    drag_to(canvas, (from + to) / 2);
    drag_to(canvas, to);
    release(canvas, to);
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a test once for each row of the
// slot with its name plus _data.
class TestCanvasPen : public QObject
{
    Q_OBJECT

private slots:
    void width_follows_pressure_data();
    void width_follows_pressure();
    void width_changes_along_a_stroke();
    void highlighter_follows_pressure_data();
    void highlighter_follows_pressure();
    void pressure_strokes_repaint_as_whole_paints_data();
    void pressure_strokes_repaint_as_whole_paints();
    void erasing_and_undo_repaint_as_whole_paints_data();
    void erasing_and_undo_repaint_as_whole_paints();
    void eraser_takes_what_it_touches_data();
    void eraser_takes_what_it_touches();
    void undo_brings_erased_shapes_back();
    void undo_takes_a_later_shape_before_the_erasure();
};

void TestCanvasPen::width_follows_pressure_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<double>("pressure");
    QTest::addColumn<double>("thickness");
    // The pen rows lie on one straight line, width * (1/3 + 7/6 * pressure). At width 12, pressure
    // 0.1 gives 12 * 0.45 = 5.4. The mouse row's pressure is not used.
    QTest::newRow("the mouse draws the line width") << true << 0.0 << 12.0;
    QTest::newRow("firmest touch: one and a half times") << false << 1.0 << 18.0;
    QTest::newRow("light touch 0.1: under half") << false << 0.1 << 5.4;
    QTest::newRow("no pressure: a third") << false << 0.0 << 4.0;
}

void TestCanvasPen::width_follows_pressure()
{
    QFETCH(bool, mouse);
    QFETCH(double, pressure);
    QFETCH(double, thickness);
    Fixture f;
    f.canvas.current_width = 12;
    if (mouse) {
        mouse_line(f.canvas, {50, 150}, {350, 150});
    } else {
        pen(f.canvas, QEvent::TabletPress, {50, 150}, pressure);
        pen(f.canvas, QEvent::TabletMove, {200, 150}, pressure);
        pen(f.canvas, QEvent::TabletMove, {350, 150}, pressure);
        pen(f.canvas, QEvent::TabletRelease, {350, 150}, pressure);
    }
    // A failed QCOMPARE leaves the test function, so first() below is never called on an empty
    // list.
    QCOMPARE(f.canvas.shapes.size(), 1);
    // Column 120 is well away from both ends of the stroke, so their caps don't count. One pixel
    // of slack covers the rounding of widths such as 5.4 to whole rows.
    QVERIFY(qAbs(ink_thickness(f.paint(), 120) - thickness) <= 1.0);
    QCOMPARE(has_pressure(f.canvas.shapes.first()), !mouse);
}

void TestCanvasPen::width_changes_along_a_stroke()
{
    Fixture f;
    f.canvas.current_width = 12;
    pen(f.canvas, QEvent::TabletPress, {50, 150}, 0.0);
    // The pressure climbs with x from 10/300 at x = 60 to 1.0 at x = 350. At x = 70 it is about
    // 0.07, a width near 4.9; at x = 330 about 0.93, near 17.1. The limits of 6 and 16 leave a
    // pixel of slack.
    for (int x = 60; x <= 350; x += 10)
        pen(f.canvas, QEvent::TabletMove, {double(x), 150}, (x - 50) / 300.0);
    // The stroke under way is drawn as it will be kept.
    const int light = ink_thickness(f.paint(), 70);
    const int firm = ink_thickness(f.paint(), 330);
    QVERIFY2(light <= 6 && firm >= 16, qPrintable(QString("%1 and %2").arg(light).arg(firm)));
    pen(f.canvas, QEvent::TabletRelease, {350, 150}, 1.0);
    QCOMPARE(ink_thickness(f.paint(), 70), light);
    QCOMPARE(ink_thickness(f.paint(), 330), firm);
}

void TestCanvasPen::highlighter_follows_pressure_data()
{
    QTest::addColumn<double>("pressure");
    QTest::addColumn<int>("thickness");
    // At width 5 the firm pen is 7.5 wide and its band 4 * 7.5 = 30. With no pressure the pen is
    // 5/3 wide and the band 6.7, rounded to 7.
    QTest::newRow("firmest touch: six times the line width") << 1.0 << 30;
    QTest::newRow("no pressure: four thirds of it") << 0.0 << 7;
}

// A pen's highlighter band is four times its pen's width, and one stroke that
// crosses itself is no darker at the crossing.
void TestCanvasPen::highlighter_follows_pressure()
{
    QFETCH(double, pressure);
    QFETCH(int, thickness);
    Fixture f;
    f.canvas.current_tool = TOOL_HIGHLIGHTER;
    f.canvas.current_width = 5;
    // The path runs right along y = 150, down, back left along y = 250, then up x = 200, where it
    // crosses its first leg at (200, 150). Column 120 meets the first leg only.
    const QPointF path[] = {{50, 150}, {200, 150}, {350, 150}, {350, 250}, {200, 250}, {200, 50}};
    pen(f.canvas, QEvent::TabletPress, path[0], pressure);
    // The loop starts at path[0] again, so the first move repeats the place of the press.
    for (const QPointF &p : path)
        pen(f.canvas, QEvent::TabletMove, p, pressure);
    pen(f.canvas, QEvent::TabletRelease, path[5], pressure);
    QCOMPARE(f.canvas.shapes.size(), 1);
    QVERIFY(has_pressure(f.canvas.shapes.first()));
    f.canvas.click_through = true; // no backdrop
    const QImage image = f.paint();
    // Any alpha above zero counts here, because the band is translucent and ink_thickness() would
    // find nothing over half. Partly covered edge rows count too, hence the slack of 2.
    int band = 0;
    for (int y = 0; y < image.height(); ++y)
        band += qAlpha(image.pixel(120, y)) > 0;
    QVERIFY2(qAbs(band - thickness) <= 2, qPrintable(QString::number(band)));
    QCOMPARE(qAlpha(image.pixel(200, 150)), qAlpha(image.pixel(120, 150))); // the crossing
    QVERIFY(qAlpha(image.pixel(120, 150)) < 128);                           // translucent
}

// The repaint areas take the widest pen of a stroke, drawn and fading.
void TestCanvasPen::pressure_strokes_repaint_as_whole_paints_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("freehand") << QString(TOOL_FREEHAND);
    QTest::newRow("highlighter") << QString(TOOL_HIGHLIGHTER);
}

void TestCanvasPen::pressure_strokes_repaint_as_whole_paints()
{
    QFETCH(QString, tool);
    Twin t(23);
    t.set([tool](Canvas &c) {
        c.current_tool = tool;
        c.current_width = 20;
        c.fade_seconds = 0.3;
    });
    t.input([](Canvas &c) { pen(c, QEvent::TabletPress, {30, 40}, 1.0); });
    for (int i = 1; i <= 40; ++i) {
        const QPointF p(30 + i * 8, 40 + i * 2);
        // The sine is 0 at the start, 1 at i = 20 and 0 again at i = 40, so the pressure falls
        // from 1.0 to 0.1 and comes back.
        const double pressure = 1.0 - 0.9 * std::sin(M_PI * i / 40.0); // firm at both ends
        t.input([=](Canvas &c) { pen(c, QEvent::TabletMove, p, pressure); });
        // A step after every second move makes two moves of different width share a frame.
        if (i % 2 == 0)
            t.step();
    }
    t.input([](Canvas &c) { pen(c, QEvent::TabletRelease, {350, 240}, 1.0); });
    for (int i = 0; i < 150; ++i)
        t.step();
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
    // An empty list shows that the steps went on to the end of the fade, so its last frames were
    // compared as well.
    QVERIFY(t.incremental.shapes.isEmpty());
}

void TestCanvasPen::erasing_and_undo_repaint_as_whole_paints_data()
{
    QTest::addColumn<bool>("fade");
    QTest::newRow("fading") << true;
    QTest::newRow("fading off, from the picture of the shapes") << false;
}

// Shapes taken from the middle of the list and put back there.
void TestCanvasPen::erasing_and_undo_repaint_as_whole_paints()
{
    QFETCH(bool, fade);
    Twin t(5);
    // The long fade keeps the crowd from going away during the test. The laser leaves no shape
    // behind, so the pokes below don't upset the counts.
    t.set([fade](Canvas &c) {
        c.fade_enabled = fade;
        c.fade_seconds = 30.0;
        c.current_tool = TOOL_LASER;
    });
    t.set(add_crowd);
    t.step();
    t.input([](Canvas &c) { pen(c, QEvent::TabletPress, {60, 60}, 1.0, PointerType::Eraser); });
    for (int i = 1; i <= 20; ++i) {
        const QPointF p(60 + i * 14, 60 + i * 9);
        t.input([=](Canvas &c) { pen(c, QEvent::TabletMove, p, 1.0, PointerType::Eraser); });
        t.step();
    }
    t.input([](Canvas &c) { pen(c, QEvent::TabletRelease, {340, 240}, 0.0, PointerType::Eraser); });
    // A touch of the laser far off paints the canvas again, so that the
    // comparison sees whatever the erasure left on screen.
    const auto poke = [&t](QPoint at) {
        t.press(at);
        t.release(at);
        for (int i = 0; i < 30; ++i)
            t.step();
    };
    poke({395, 5});
    // Makes sure that the eraser took something; otherwise the undo would have nothing to prove.
    QVERIFY(t.incremental.shapes.size() < ShapeCache::MIN_SHAPES + 16);
    // A QVERIFY that fails in a lambda leaves only the lambda. The failure is recorded, but the
    // test runs on.
    t.input([](Canvas &c) { QVERIFY(c.undo_erasure()); });
    poke({5, 295});
    QCOMPARE(t.incremental.shapes.size(), ShapeCache::MIN_SHAPES + 16);
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
}

void TestCanvasPen::eraser_takes_what_it_touches_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QPointF>("p0");
    QTest::addColumn<QPointF>("p1");
    QTest::addColumn<QPointF>("eraser");
    QTest::addColumn<bool>("taken");
    // These corners give an ellipse centred on (150, 140) with half axes 50 and 40.
    const QPointF a(100, 100), b(200, 180);
    QTest::newRow("rectangle: near its edge") << "rect" << a << b << QPointF(150, 106) << true;
    QTest::newRow("rectangle: inside, away from the edge")
        << "rect" << a << b << QPointF(150, 140) << false;
    QTest::newRow("ellipse: on its outline") << "circle" << a << b << QPointF(103, 140) << true;
    QTest::newRow("ellipse: in its middle") << "circle" << a << b << QPointF(150, 140) << false;
    // The point is 4 px from two sides of the box but about 13 px outside the outline, so a test
    // against the box alone would wrongly take the ellipse.
    QTest::newRow("ellipse: in the box's corner, off the outline")
        << "circle" << a << b << QPointF(104, 104) << false;
    QTest::newRow("arrow: its head")
        << "arrow" << a << QPointF(200, 100) << QPointF(196, 100) << true;
    QTest::newRow("arrow: beside the shaft")
        << "arrow" << a << QPointF(200, 100) << QPointF(130, 109) << true;
    QTest::newRow("arrow: well off the shaft")
        << "arrow" << a << QPointF(200, 100) << QPointF(130, 120) << false;
    // At x = 150 the line is at y = 140. The point 10 px below it is 7.8 px away measured square
    // to the line; the next row's, 15 px above, is 11.7 px away.
    QTest::newRow("freehand: beside the line") << "freehand" << a << b << QPointF(150, 150) << true;
    QTest::newRow("freehand: off the line") << "freehand" << a << b << QPointF(150, 125) << false;
}

void TestCanvasPen::eraser_takes_what_it_touches()
{
    QFETCH(QString, type);
    QFETCH(QPointF, p0);
    QFETCH(QPointF, p1);
    QFETCH(QPointF, eraser);
    QFETCH(bool, taken);
    Fixture f;
    f.canvas.shapes = {f.finished(type, p0, p1, f.now)};
    erase(f.canvas, {eraser});
    QCOMPARE(f.canvas.shapes.isEmpty(), taken);
}

void TestCanvasPen::undo_brings_erased_shapes_back()
{
    ToolbarFixture f;
    f.start();
    emit f.actions.select_tool(TOOL_FREEHAND);
    Canvas &canvas = f.canvas();
    canvas.resize(400, 300);
    mouse_line(canvas, {20, 50}, {380, 50});
    mouse_line(canvas, {20, 150}, {380, 150});
    mouse_line(canvas, {20, 250}, {380, 250});
    // A copy of the list, which the erasing below leaves as it is.
    const QVector<Shape> drawn = canvas.shapes;
    // One stroke of the eraser across the first two lines.
    erase(canvas, {{200, 20}, {200, 50}, {200, 100}, {200, 150}});
    QCOMPARE(canvas.shapes.size(), 1);
    const auto painted = [&canvas] {
        QImage image = transparent_image(canvas.size());
        // Without DrawWindowBackground the pixels that the canvas doesn't paint stay transparent,
        // so inked() sees strokes and not a window colour.
        canvas.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    // The eraser passed at x = 200, so a gap at x = 100 shows that the whole line went and not
    // just the part touched.
    QVERIFY(!inked(painted(), {100, 50}));
    QVERIFY(inked(painted(), {100, 250}));

    // One undo brings both lines back, as a single eraser stroke took them.
    emit f.actions.undo();
    QCOMPARE(canvas.shapes.size(), 3);
    QCOMPARE(canvas.shapes.at(0).points, drawn.at(0).points); // back in their places
    QCOMPARE(canvas.shapes.at(1).points, drawn.at(1).points);
    QVERIFY(inked(painted(), {100, 50}));
    QVERIFY(inked(painted(), {100, 150}));

    // A clear ends what undo can bring back.
    erase(canvas, {{200, 250}});
    // The third line has just been erased, so there is an erasure that undo could bring back if
    // the clear had kept it.
    emit f.actions.clear_all();
    emit f.actions.undo();
    QVERIFY(canvas.shapes.isEmpty());
}

void TestCanvasPen::undo_takes_a_later_shape_before_the_erasure()
{
    ToolbarFixture f;
    f.start();
    emit f.actions.select_tool(TOOL_FREEHAND);
    Canvas &canvas = f.canvas();
    canvas.resize(400, 300);
    double now = 100.0;
    // The canvas reads the test's variable by reference, so each step of now moves its clock:
    // first line at 100, erasure at 101, second line at 102.
    canvas.clock = [&now] { return now; };
    mouse_line(canvas, {20, 50}, {380, 50});
    now += 1.0;
    erase(canvas, {{200, 50}});
    erase(canvas, {{200, 200}}); // touches nothing: nothing to undo
    now += 1.0;
    mouse_line(canvas, {20, 150}, {380, 150});

    // Takes the second line. The first is still erased, so the list is empty.
    emit f.actions.undo();
    QCOMPARE(canvas.shapes.size(), 0);
    // Brings the first line back. Had the eraser stroke that touched nothing been recorded, this
    // undo would have been spent on it and the list would still be empty.
    emit f.actions.undo();
    QCOMPARE(canvas.shapes.size(), 1);
    // The starting point tells the two lines apart: the later one began at (20, 150).
    QCOMPARE(canvas.shapes.first().points.first(), QPointF(20, 50));
    emit f.actions.undo();
    QVERIFY(canvas.shapes.isEmpty());
}

QTEST_MAIN(TestCanvasPen)
#include "tst_canvaspen.moc"
