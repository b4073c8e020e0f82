// Tests of the repaint tracker: what it asks to repaint, given what was
// painted and what the scene is now.

#include "annotation/repainttracker.h"
#include "annotation/shapepainter.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// The area every scene here claims, so a paint of it counts as a paint of everything.
const QRect CANVAS(0, 0, 400, 300);

// A square with its top left at the corner. The created time is in seconds on the same scale as
// the times given to the tracker, so a shape created at 94.5 is 5.5 seconds old at 100.0.
Shape rect_shape(QPointF corner, double size, double created)
{
    Shape shape;
    shape.type = Tool::Rect;
    shape.p0 = corner;
    shape.p1 = corner + QPointF(size, size);
    shape.color = Qt::blue;
    shape.created = created;
    return shape;
}

// The canvas's fields, as plain data.
struct Fields
{
    QVector<Shape> shapes;
    std::optional<Shape> live_shape;
    QVector<QPointF> stroke;
    quint64 capture = 1;
    QVector<LaserPoint> laser_trail;
    bool drawing = false;
    bool fade_enabled = true;

    // The values are matched by position, so their order has to follow the fields of CanvasScene.
    // The 4 is the line width and the 5.0 the hold time in seconds, and the expected areas and
    // times in the tests depend on both.
    CanvasScene scene() const
    {
        return {shapes,  live_shape,  stroke,  !stroke.isEmpty(),
                capture, laser_trail, drawing, Tool::Freehand,
                Qt::red, 4,           5.0,     fade_enabled,
                false,   CANVAS};
    }
};

} // namespace

class TestRepaintTracker : public QObject
{
    Q_OBJECT

private slots:
    void nothing_changed_asks_for_nothing();
    void one_fading_shape_asks_for_its_own_area();
    void many_changes_ask_for_the_whole_canvas();
    void a_change_outside_a_paint_is_asked_for_again();
    void a_growing_stroke_asks_for_its_new_segment();
    void next_change_data();
    void next_change();
};

// At 100.016, about one frame later, all 20 shapes are still within their hold, so none looks
// different from when it was painted.
void TestRepaintTracker::nothing_changed_asks_for_nothing()
{
    Fields f;
    for (int i = 0; i < 20; ++i)
        f.shapes.append(rect_shape({10.0 * i, 20}, 40, 100.0));
    RepaintTracker tracker;
    QCOMPARE(tracker.to_repaint(f.scene(), 100.0), QRegion(CANVAS)); // never painted
    tracker.paint(f.scene(), CANVAS, 100.0);
    QVERIFY(tracker.to_repaint(f.scene(), 100.016).isEmpty());
    QVERIFY(tracker.input_change(f.scene()).isEmpty());
}

void TestRepaintTracker::one_fading_shape_asks_for_its_own_area()
{
    Fields f;
    // The multipliers scatter the squares over the canvas but keep them inside it: the corners
    // stay below 360 and 260, and the size adds 30. They are all new at 100.0 and so hold still.
    for (int i = 0; i < 1000; ++i)
        f.shapes.append(rect_shape({double((i * 37) % 360), double((i * 53) % 260)}, 30, 100.0));
    // Half a second past the hold of 5.0, so its opacity changes from one frame to the next.
    const Shape fading = rect_shape({100, 100}, 20, 100.0 - 5.5);
    // Placed in the middle of the list, so that it is found neither as the first nor as the last
    // shape.
    f.shapes.insert(500, fading);
    RepaintTracker tracker;
    tracker.paint(f.scene(), CANVAS, 100.0);
    QCOMPARE(tracker.to_repaint(f.scene(), 100.016), QRegion(ShapePainter::bounds(fading)));
}

// Past a few dozen areas, tracking them costs more than painting everything.
void TestRepaintTracker::many_changes_ask_for_the_whole_canvas()
{
    Fields f;
    for (int i = 0; i < 200; ++i)
        f.shapes.append(
            rect_shape({double((i * 37) % 380), double((i * 53) % 280)}, 8, 100.0 - 5.5));
    RepaintTracker tracker;
    tracker.paint(f.scene(), CANVAS, 100.0);
    QCOMPARE(tracker.to_repaint(f.scene(), 100.016), QRegion(CANVAS));
}

void TestRepaintTracker::a_change_outside_a_paint_is_asked_for_again()
{
    Fields f;
    RepaintTracker tracker;
    tracker.paint(f.scene(), CANVAS, 100.0);
    const Shape added = rect_shape({200, 200}, 50, 100.0);
    f.shapes.append(added);
    // This paint covers only the top left corner and does not touch the new square at (200, 200).
    // The tracker must not take the square as painted just because the scene it was given
    // contained it.
    tracker.paint(f.scene(), QRect(0, 0, 50, 50), 100.0); // a paint elsewhere
    QCOMPARE(tracker.to_repaint(f.scene(), 100.0), QRegion(ShapePainter::bounds(added)));
    tracker.paint(f.scene(), ShapePainter::bounds(added), 100.0);
    QVERIFY(tracker.to_repaint(f.scene(), 100.0).isEmpty());
}

// The stroke has 101 points when it is painted, with indices 0 to 100. The new point gets index
// 101, so only the segment from 100 to 101 is new, widened by the reach of a line of the scene's
// width 4.
void TestRepaintTracker::a_growing_stroke_asks_for_its_new_segment()
{
    Fields f;
    f.drawing = true;
    for (int i = 0; i <= 100; ++i)
        f.stroke.append({20.0 + 3 * i, 30.0 + (i % 7)});
    RepaintTracker tracker;
    tracker.paint(f.scene(), CANVAS, 100.0);
    f.stroke.append({330, 200});
    const QPointF segment[] = {f.stroke.at(100), f.stroke.at(101)};
    const QRegion expected(ShapePainter::padded_extent(segment, 2, ShapePainter::stroke_reach(4)));
    // Asking for the input's change must not use it up: to_repaint, called next, has to name the
    // same area again.
    QCOMPARE(tracker.input_change(f.scene()), expected);
    QCOMPARE(tracker.to_repaint(f.scene(), 100.0), expected);
}

// A negative age stands for no shapes at all. A shape holding for 2.0 of its 5.0 seconds next
// changes in 3.0, and a wait of 0.0 means that the very next frame differs. A drag and a laser
// trail ask for every frame even with fading off.
void TestRepaintTracker::next_change_data()
{
    const double never = std::numeric_limits<double>::infinity();
    QTest::addColumn<bool>("fade_enabled");
    QTest::addColumn<double>("age");
    QTest::addColumn<bool>("drawing");
    QTest::addColumn<bool>("laser");
    QTest::addColumn<double>("seconds");
    QTest::newRow("nothing on screen") << true << -1.0 << false << false << never;
    QTest::newRow("fading off: never") << false << 2.0 << false << false << never;
    QTest::newRow("holding: when it starts to fade") << true << 2.0 << false << false << 3.0;
    QTest::newRow("fading: every frame") << true << 5.5 << false << false << 0.0;
    QTest::newRow("run out, not yet dropped: every frame") << true << 7.0 << false << false << 0.0;
    QTest::newRow("a drag: every frame") << false << -1.0 << true << false << 0.0;
    QTest::newRow("a laser trail: every frame") << false << -1.0 << false << true << 0.0;
}

void TestRepaintTracker::next_change()
{
    QFETCH(bool, fade_enabled);
    QFETCH(double, age);
    QFETCH(bool, drawing);
    QFETCH(bool, laser);
    QFETCH(double, seconds);
    Fields f;
    f.fade_enabled = fade_enabled;
    f.drawing = drawing;
    if (age >= 0) {
        f.shapes.append(rect_shape({10, 10}, 20, 100.0 - age));
        // Half a second younger, so in the holding row it would start to fade only after 3.5
        // seconds. The answer has to be the earlier change, 3.0.
        f.shapes.append(rect_shape({50, 10}, 20, 100.0 - age + 0.5)); // younger
    }
    if (laser)
        f.laser_trail.append({{30, 30}, 100.0});
    RepaintTracker tracker;
    tracker.paint(f.scene(), CANVAS, 100.0);
    const double next = tracker.seconds_to_next_change(f.scene(), 100.0);
    // Infinity needs its own branch: infinity minus infinity is not a number, and the comparison
    // with the tolerance would then fail even for the right answer.
    if (std::isinf(seconds))
        QVERIFY(std::isinf(next));
    else
        QVERIFY2(std::abs(next - seconds) < 1e-9, qPrintable(QString::number(next)));
}

QTEST_MAIN(TestRepaintTracker)
#include "tst_repainttracker.moc"
