/*
 * Checks the region that stands for the canvas's ink against the pixels the canvas really paints.
 * Some tests ask InkRegion::of_shape about a single shape; others switch the canvas to opaque ink,
 * paint it and take the region from its ink_changed signal, which InkWatch records. The reports
 * come with painting, so a test has to paint after each change before it looks at the last region.
 * Time moves only when a test advances the fixture's clock, which makes fading repeatable.
 */
#include "annotation/inkregion.h"
#include "annotation/shapepainter.h"

#include "canvasfixture.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The canvas's reports of where its ink lies, the last one kept.
struct InkWatch
{
    QRegion last;
    int reports = 0;
    // The lambda holds a pointer to this object, so the watch must stay where it is while the
    // canvas can report: do not copy it or return it by value in the hope of taking the connection
    // along.
    explicit InkWatch(Canvas &canvas)
    {
        QObject::connect(&canvas, &Canvas::ink_changed, [this](const QRegion &ink) {
            last = ink;
            ++reports;
        });
    }
};

// The rectangles of a QRegion do not overlap, so the sum counts each pixel once. The width is
// widened before multiplying to keep the product from overflowing an int. An empty region gives 0.
qint64 area(const QRegion &region)
{
    qint64 sum = 0;
    for (const QRect &r : region)
        sum += qint64(r.width()) * r.height();
    return sum;
}

// Builds a drag of the tool from (60, 50) through (200, 120) to (320, 220).
void drag_with(Fixture &f, const QString &tool, bool finish)
{
    f.canvas.current_tool = tool;
    f.canvas.current_color = QColor(0, 0, 255);
    press(f.canvas, {60, 50});
    drag_to(f.canvas, {200, 120});
    drag_to(f.canvas, {320, 220});
    // Without this the button stays down and the shape is still in progress when the test paints.
    if (finish)
        release(f.canvas, {320, 220});
    // For text the press only sets the place; the ink comes from the typed word. It is Escape, not
    // the release, that finishes it.
    if (tool == "text") {
        QTest::keyClicks(&f.canvas, QStringLiteral("Hallo"));
        if (finish)
            QTest::keyClick(&f.canvas, Qt::Key_Escape);
    }
}

} // namespace

class TestInkRegion : public QObject
{
    Q_OBJECT

private slots:
    void region_follows_the_outline_data();
    void region_follows_the_outline();
    void opaque_ink_covers_its_region_data();
    void opaque_ink_covers_its_region();
    void captured_stroke_grows_as_the_whole_stroke();
    void fading_shape_is_opaque_until_it_vanishes();
};

// Each row is tested on a shape from (100, 100) to (200, 200) with a line width of 6, so a line
// reaches 3 pixels to either side. The point (94, 150), 6 pixels left of the rectangle's edge, is
// therefore outside, and (150, 160), about 7 pixels from the diagonal stroke, is too. The marker
// sits at the first corner, so 24 pixels below it is on the disc and 28 is beyond it.
void TestInkRegion::region_follows_the_outline_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QPoint>("on_ink");
    QTest::addColumn<QPoint>("off_ink");
    QTest::newRow("rectangle: edge in, inside out")
        << "rect" << QPoint(150, 100) << QPoint(150, 150);
    QTest::newRow("rectangle: edge in, outside out")
        << "rect" << QPoint(100, 150) << QPoint(94, 150);
    QTest::newRow("ellipse: rim in, centre out")
        << "circle" << QPoint(150, 100) << QPoint(150, 150);
    QTest::newRow("arrow: line in, beside it out")
        << "arrow" << QPoint(120, 120) << QPoint(120, 140);
    QTest::newRow("arrow: head filled, beyond the tip out")
        << "arrow" << QPoint(194, 194) << QPoint(206, 206);
    QTest::newRow("marker: its disc in, beyond its radius of 26 out")
        << "marker" << QPoint(100, 124) << QPoint(100, 128);
    QTest::newRow("freehand: along the points in, away out")
        << "freehand" << QPoint(150, 150) << QPoint(150, 160);
}

void TestInkRegion::region_follows_the_outline()
{
    QFETCH(QString, type);
    QFETCH(QPoint, on_ink);
    QFETCH(QPoint, off_ink);
    Fixture f;
    Shape shape = f.finished(type, {100, 100}, {200, 200}, 1.0);
    shape.width = 6;
    const QRegion region = InkRegion::of_shape(shape);
    QVERIFY2(region.contains(on_ink),
             qPrintable(QStringLiteral("no ink at %1,%2").arg(on_ink.x()).arg(on_ink.y())));
    QVERIFY2(!region.contains(off_ink),
             qPrintable(QStringLiteral("ink at %1,%2").arg(off_ink.x()).arg(off_ink.y())));
    // Repainting goes by the painter's bounds, so ink reaching beyond them could be left stale on
    // screen.
    QVERIFY(ShapePainter::bounds(shape).contains(region.boundingRect()));
}

void TestInkRegion::opaque_ink_covers_its_region_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("finish");
    QTest::newRow("freehand stroke being drawn") << "freehand" << false;
    QTest::newRow("freehand stroke") << "freehand" << true;
    QTest::newRow("rectangle being drawn") << "rect" << false;
    QTest::newRow("rectangle") << "rect" << true;
    QTest::newRow("ellipse") << "circle" << true;
    QTest::newRow("arrow") << "arrow" << true;
    QTest::newRow("laser trail") << "laser" << false;
    QTest::newRow("highlighter being drawn") << "highlighter" << false;
    QTest::newRow("highlighter") << "highlighter" << true;
    QTest::newRow("straight line being drawn") << "line" << false;
    QTest::newRow("straight line") << "line" << true;
    QTest::newRow("text being typed") << "text" << false;
    QTest::newRow("text") << "text" << true;
    QTest::newRow("marker being placed") << "marker" << false;
    QTest::newRow("marker") << "marker" << true;
}

// Every pixel of the reported region is wholly covered by opaque ink (a
// marker's number included), so none shows a transparent pixel's black; and the region holds all
// that the translucent paint covers wholly, but for a pixel at the edges.
void TestInkRegion::opaque_ink_covers_its_region()
{
    QFETCH(QString, tool);
    QFETCH(bool, finish);
    Fixture f;
    InkWatch ink(f.canvas);
    drag_with(f, tool, finish);
    f.canvas.click_through = true; // no backdrop
    f.now += 0.1;                  // the laser's older samples fade, a shape is still held
    const QImage translucent = f.paint();
    // With opaque ink off, painting must not report a region at all. The second paint shows the
    // same scene at the same time, so the two images differ only through that switch.
    QCOMPARE(ink.reports, 0);
    f.canvas.opaque_ink = true;
    const QImage opaque = f.paint();
    QCOMPARE(ink.reports, 1);
    // Keeps the loop below from passing on an empty region without having looked at a pixel.
    QVERIFY(area(ink.last) > 100);
    for (const QRect &r : ink.last) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor pixel = opaque.pixelColor(x, y);
                // A marker's number has a colour of its own, so there only the opacity is checked.
                // The other tools must show exactly the pen's blue.
                if (tool == "marker" ? pixel.alpha() != 255 : pixel != QColor(0, 0, 255))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 of the region is %3")
                                         .arg(x)
                                         .arg(y)
                                         .arg(opaque.pixelColor(x, y).name(QColor::HexArgb))));
            }
        }
    }
    // The highlighter never reaches full alpha in the translucent image, so for it this half of
    // the test finds nothing to compare.
    const auto covered = [&translucent](int x, int y) {
        return translucent.pixelColor(x, y).alpha() == 255;
    };
    // Leaves out the outermost rows and columns, so that the four neighbours looked up below are
    // always inside the image.
    for (int y = 1; y + 1 < translucent.height(); ++y) {
        for (int x = 1; x + 1 < translucent.width(); ++x) {
            // A pixel counts only if its four neighbours are covered too, which gives the region a
            // tolerance of one pixel along the edges.
            const bool inner = covered(x, y) && covered(x - 1, y) && covered(x + 1, y) &&
                               covered(x, y - 1) && covered(x, y + 1);
            if (inner && !ink.last.contains(QPoint(x, y)))
                QFAIL(qPrintable(
                    QStringLiteral("ink at %1,%2 lies outside the region").arg(x).arg(y)));
        }
    }
}

// The stroke's region is built a segment at a time; it ends up as the region of
// the whole stroke, give or take a pixel where the pieces join.
void TestInkRegion::captured_stroke_grows_as_the_whole_stroke()
{
    Fixture f;
    f.canvas.opaque_ink = true;
    InkWatch ink(f.canvas);
    f.canvas.current_tool = "freehand";
    QVector<QPointF> points{{20, 20}};
    press(f.canvas, {20, 20});
    f.paint();
    for (int i = 1; i <= 30; ++i) {
        // Climbs in steps of 25 and falls back to the top at every seventh point, for example from
        // (86, 170) to (97, 20), so the stroke has both short and long segments and sharp corners.
        const QPoint next(20 + i * 11, 20 + (i % 7) * 25);
        points.append(next);
        drag_to(f.canvas, next);
        // Painting at every fourth move makes the region grow by several segments at once. Moves
        // 29 and 30 are left for the paint after the loop.
        if (i % 4 == 0)
            f.paint();
    }
    f.paint();
    Shape stroke;
    stroke.points = points;
    // Has to equal the width the canvas draws with, or the two regions could not match.
    stroke.width = 4;
    const QRegion whole = InkRegion::of_shape(stroke);
    // The ^ leaves the pixels that are in just one of the two regions. With 31 points, up to 31
    // such pixels are accepted, about one for each join.
    QVERIFY(area(ink.last ^ whole) <= points.size());
    QVERIFY(area(whole) > 1000);
}

void TestInkRegion::fading_shape_is_opaque_until_it_vanishes()
{
    Fixture f;
    f.canvas.opaque_ink = true;
    f.canvas.click_through = true;
    InkWatch ink(f.canvas);
    f.canvas.history.shapes.append(f.finished("rect", {50, 50}, {150, 150}, f.now));
    // Halfway through the fade, where translucent ink would be at half strength. Opaque ink must
    // keep the full colour and its place in the region.
    f.now += f.canvas.fade_seconds + FADE_DURATION / 2;
    const QImage fading = f.paint();
    QCOMPARE(fading.pixelColor(100, 50), QColor(0, 0, 255));
    QVERIFY(ink.last.contains(QPoint(100, 50)));
    f.now += FADE_DURATION;
    f.paint();
    QCOMPARE(ink.last, QRegion());
    // One report when the rectangle appeared and one, with an empty region, when it was gone.
    QCOMPARE(ink.reports, 2);
}

QTEST_MAIN(TestInkRegion)
#include "tst_inkregion.moc"
