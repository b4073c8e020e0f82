// Tests of the stroke being drawn as kept pixels: a stroke that grows point
// by point, painted on a backdrop that shows through, gives the pixels of one
// paint of the whole stroke.

#include "annotation/shapepainter.h"
#include "annotation/strokelayer.h"

#include <QPainter>
#include <QtTest>

#include <cmath>

namespace {

const QSize AREA(240, 180);

// A loop that crosses itself, with widths that rise and fall when `pressure`.
Shape stroke_of(Tool type, QColor color, bool pressure)
{
    Shape stroke;
    stroke.type = type;
    stroke.color = color;
    stroke.width = 6;
    for (int i = 0; i < 160; ++i) {
        const double t = i * 0.08;
        stroke.points.append({120 + 80 * std::sin(t), 90 + 60 * std::sin(2 * t)});
        if (pressure)
            stroke.widths.append(float(3 + 5 * std::abs(std::sin(t * 1.7))));
    }
    return stroke;
}

QImage backdrop(qreal ratio)
{
    QImage image((QSizeF(AREA) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(0, 0, 0, 1));
    QPainter painter(&image);
    painter.fillRect(QRect(60, 40, 90, 70), QColor(30, 160, 90, 120));
    return image;
}

int largest_difference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (int shift : {0, 8, 16, 24})
                largest = std::max(
                    largest, std::abs(int((pa[x] >> shift) & 0xff) - int((pb[x] >> shift) & 0xff)));
        }
    }
    return largest;
}

} // namespace

class TestStrokeLayer : public QObject
{
    Q_OBJECT

private slots:
    void growing_stroke_matches_one_paint_data();
    void growing_stroke_matches_one_paint();
    void another_stroke_starts_afresh();
};

void TestStrokeLayer::growing_stroke_matches_one_paint_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("pressure");
    QTest::addColumn<int>("step");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<double>("grow");
    // Separate segments blend again at every joint, each blend rounding.
    QTest::addColumn<int>("tolerance");
    const QColor red(220, 30, 40);
    QTest::newRow("freehand") << int(Tool::Freehand) << red << false << 1 << 1.0 << 0.0 << 1;
    QTest::newRow("freehand, translucent colour")
        << int(Tool::Freehand) << QColor(20, 60, 220, 140) << false << 1 << 1.0 << 0.0 << 2;
    QTest::newRow("freehand, pressure")
        << int(Tool::Freehand) << red << true << 1 << 1.0 << 0.0 << 2;
    QTest::newRow("highlighter") << int(Tool::Highlighter) << red << false << 1 << 1.0 << 0.0 << 1;
    QTest::newRow("highlighter, pressure")
        << int(Tool::Highlighter) << red << true << 1 << 1.0 << 0.0 << 1;
    QTest::newRow("highlighter, points in bursts")
        << int(Tool::Highlighter) << red << false << 7 << 1.0 << 0.0 << 1;
    QTest::newRow("highlighter, pixel ratio 2")
        << int(Tool::Highlighter) << red << true << 1 << 2.0 << 0.0 << 1;
    QTest::newRow("freehand, pixel ratio 1.5")
        << int(Tool::Freehand) << red << false << 3 << 1.5 << 0.0 << 2;
    QTest::newRow("highlighter, opaque ink")
        << int(Tool::Highlighter) << red << false << 1 << 1.0 << 3.0 << 1;
}

// The layer holds what one paint of the whole stroke leaves on nothing. Laid
// on a backdrop in one blend, it parts from blending the stroke there directly
// by the rounding of 8-bit blends: one for a band, two where translucent
// segments overlap at every joint.
void TestStrokeLayer::growing_stroke_matches_one_paint()
{
    QFETCH(int, type);
    QFETCH(QColor, color);
    QFETCH(bool, pressure);
    QFETCH(int, step);
    QFETCH(qreal, ratio);
    QFETCH(double, grow);
    QFETCH(int, tolerance);
    const Shape whole = stroke_of(Tool(type), color, pressure);

    StrokeLayer layer;
    QImage incremental = backdrop(ratio);
    Shape growing = whole;
    for (int count = 1; count <= whole.points.size(); count += step) {
        growing.points = whole.points.mid(0, count);
        growing.widths = whole.widths.mid(0, pressure ? count : 0);
        incremental = backdrop(ratio);
        QPainter painter(&incremental);
        layer.draw(painter, growing, 1, AREA, ratio, QRect(QPoint(), AREA), grow);
    }
    growing = whole;
    incremental = backdrop(ratio);
    {
        QPainter painter(&incremental);
        layer.draw(painter, growing, 1, AREA, ratio, QRect(QPoint(), AREA), grow);
    }

    QImage direct = backdrop(ratio);
    QPainter painter(&direct);
    painter.setRenderHint(QPainter::Antialiasing);
    ShapePainter::draw_shape(painter, whole, 1.0, {}, grow);
    painter.end();
    QVERIFY(incremental != backdrop(ratio));
    QVERIFY2(largest_difference(incremental, direct) <= tolerance,
             qPrintable(QString::number(largest_difference(incremental, direct))));

    // The layer itself holds one paint of the whole stroke on nothing.
    QImage alone((QSizeF(AREA) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    alone.setDevicePixelRatio(ratio);
    alone.fill(Qt::transparent);
    QPainter on_nothing(&alone);
    on_nothing.setRenderHint(QPainter::Antialiasing);
    ShapePainter::draw_shape(on_nothing, whole, 1.0, {}, grow);
    on_nothing.end();
    QCOMPARE(largest_difference(layer.image(), alone), 0);
}

// A new stroke, or the same points in another colour, leaves nothing of the
// last one behind.
void TestStrokeLayer::another_stroke_starts_afresh()
{
    StrokeLayer layer;
    QImage image = backdrop(1.0);
    Shape first = stroke_of(Tool::Freehand, Qt::red, false);
    {
        QPainter painter(&image);
        layer.draw(painter, first, 1, AREA, 1.0, QRect(QPoint(), AREA));
    }
    Shape second = first;
    second.color = Qt::blue;
    second.points = first.points.mid(0, 10);
    image = backdrop(1.0);
    {
        QPainter painter(&image);
        layer.draw(painter, second, 2, AREA, 1.0, QRect(QPoint(), AREA));
    }
    QImage direct = backdrop(1.0);
    QPainter painter(&direct);
    painter.setRenderHint(QPainter::Antialiasing);
    ShapePainter::draw_shape(painter, second, 1.0);
    painter.end();
    QVERIFY(largest_difference(image, direct) <= 1);
}

QTEST_MAIN(TestStrokeLayer)
#include "tst_strokelayer.moc"
