// Tests of the step markers: their numbers through clicks, undo, redo, clear
// and expiry, their size, and the colour of the number on the disc.

#include "annotation/markershape.h"
#include "canvasfixture.h"

namespace {

void click(Canvas &canvas, QPoint at)
{
    press(canvas, at);
    release(canvas, at);
}

QStringList marker_numbers(const Canvas &canvas)
{
    QStringList numbers;
    for (const Shape &shape : canvas.history.shapes) {
        if (shape.type == Tool::Marker)
            numbers << shape.text;
    }
    return numbers;
}

// Pixels of this colour in the area.
int count_of(const QImage &image, const QRect &area, const QColor &color)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == color;
    return count;
}

} // namespace

class TestMarkerTool : public QObject
{
    Q_OBJECT

private slots:
    void numbers_follow_the_markers_drawn_data();
    void numbers_follow_the_markers_drawn();
    void the_number_reads_on_the_disc_data();
    void the_number_reads_on_the_disc();
    void the_disc_follows_the_line_width_data();
    void the_disc_follows_the_line_width();
};

void TestMarkerTool::numbers_follow_the_markers_drawn_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("numbers");
    // m: a marker clicked, r: a rectangle dragged, u: undo, y: redo, x: clear,
    // e: the hold and fade time of all drawn runs out, h: 0.6 of it passes.
    QTest::newRow("clicks count up") << "mmm" << QStringList{"1", "2", "3"};
    QTest::newRow("other shapes take no number") << "mrmr" << QStringList{"1", "2"};
    QTest::newRow("undo takes the last, whose number comes again")
        << "mmmum" << QStringList{"1", "2", "3"};
    QTest::newRow("undo of a later shape keeps the marker")
        << "mmrum" << QStringList{"1", "2", "3"};
    QTest::newRow("redo brings the number back, the next counts on")
        << "mmuym" << QStringList{"1", "2", "3"};
    QTest::newRow("clear starts again at 1") << "mmmxm" << QStringList{"1"};
    QTest::newRow("markers that faded out free their numbers") << "mmem" << QStringList{"1"};
    QTest::newRow("the first faded out: the next counts on from the last")
        << "mhmhm" << QStringList{"2", "3"};
}

void TestMarkerTool::numbers_follow_the_markers_drawn()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, numbers);
    Fixture f;
    int placed = 0;
    for (const QChar step : steps) {
        const QPoint at(30 + 40 * (placed % 8), 40 + 50 * (placed / 8));
        ++placed;
        switch (step.toLatin1()) {
        case 'm':
            f.canvas.current_tool = "marker";
            click(f.canvas, at);
            break;
        case 'r':
            f.canvas.current_tool = "rect";
            press(f.canvas, at);
            drag_to(f.canvas, at + QPoint(30, 30));
            release(f.canvas, at + QPoint(30, 30));
            break;
        case 'u':
            f.canvas.undo();
            break;
        case 'y':
            f.canvas.redo();
            break;
        case 'x':
            f.canvas.clear();
            break;
        case 'e':
            f.now += f.canvas.fade_seconds + FADE_DURATION + 1.0;
            f.paint();
            break;
        case 'h':
            f.now += 0.6 * (f.canvas.fade_seconds + FADE_DURATION);
            f.paint();
            break;
        }
    }
    QCOMPARE(marker_numbers(f.canvas), numbers);
}

void TestMarkerTool::the_number_reads_on_the_disc_data()
{
    QTest::addColumn<QColor>("disc");
    QTest::addColumn<QColor>("number");
    const QColor white(Qt::white), black(Qt::black);
    QTest::newRow("white disc: black") << white << black;
    QTest::newRow("yellow disc: black") << QColor("#ffcc00") << black;
    QTest::newRow("the default red: black") << QColor("#ff3b30") << black;
    QTest::newRow("pure blue: white") << QColor("#0000ff") << white;
    QTest::newRow("black disc: white") << black << white;
    // Where the contrasts with white and with black are equal: between these
    // two greys, by the luminance of linear light.
    QTest::newRow("grey 0x75: white") << QColor("#757575") << white;
    QTest::newRow("grey 0x76: black") << QColor("#767676") << black;
}

// A marker clicked at the centre: the disc's colour near its rim, the
// number's in the middle, where its glyph lies.
void TestMarkerTool::the_number_reads_on_the_disc()
{
    QFETCH(QColor, disc);
    QFETCH(QColor, number);
    Fixture f;
    f.canvas.current_tool = "marker";
    f.canvas.current_color = disc;
    click(f.canvas, {200, 150});
    f.canvas.click_through = true; // no backdrop
    const QImage image = f.paint();
    QCOMPARE(image.pixelColor(200, 150 + 16), disc);
    QCOMPARE(image.pixelColor(200 - 16, 150), disc);
    QVERIFY(count_of(image, QRect(192, 140, 17, 21), number) >= 15);
}

void TestMarkerTool::the_disc_follows_the_line_width_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("radius");
    QTest::newRow("width 2: 28 px across") << 2 << 14;
    QTest::newRow("the default width 4: 40 px") << 4 << 20;
    QTest::newRow("width 12: 88 px") << 12 << 44;
}

void TestMarkerTool::the_disc_follows_the_line_width()
{
    QFETCH(int, width);
    QFETCH(int, radius);
    Fixture f;
    f.canvas.current_tool = "marker";
    f.canvas.current_color = QColor(0, 0, 255);
    f.canvas.current_width = width;
    click(f.canvas, {200, 150});
    f.canvas.click_through = true;
    const QImage image = f.paint();
    for (const QPoint direction : {QPoint(1, 0), QPoint(0, -1)}) {
        QCOMPARE(image.pixelColor(QPoint(200, 150) + (radius - 2) * direction), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(QPoint(200, 150) + (radius + 2) * direction).alpha(), 0);
    }
}

QTEST_MAIN(TestMarkerTool)
#include "tst_markertool.moc"
