/*
 * Checks how PaletteButton paints itself by rendering it into an image and reading single pixels.
 * Buttons come from make_button() at a given scale and side length, are never shown on screen, and
 * go through render(), which keeps unpainted pixels transparent. The tests then probe fixed
 * coordinates for swatch and ring, or let label_ink() find the label's colour, since glyph
 * positions depend on the font.
 */
#include "controls/palettebutton.h"

#include <QImage>
#include <QtTest>

namespace {

QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. The transparent fill lets the tests read alpha 0 as
    // "not painted".
    image.fill(Qt::transparent);
    // Without the window background that a top-level widget would get: only
    // what the widget paints itself.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Sum of the three channel differences, from 0 for equal colours to 765 for black against white.
// Alpha is left out.
int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// The pixel inside the swatch that differs most from its fill: the label's ink.
QColor label_ink(const QImage &image, const QColor &fill)
{
    // Starting from the fill means that a swatch without any visible label returns the fill
    // itself.
    QColor ink = fill;
    // The border of 8 pixels keeps out the ring, which ends at 4.725 at scale 1.35, and the
    // transparent pixels around the swatch. Those read as black and could be taken for ink.
    for (int y = 8; y < image.height() - 8; ++y) {
        for (int x = 8; x < image.width() - 8; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (distance(pixel, fill) > distance(ink, fill))
                ink = pixel;
        }
    }
    return ink;
}

// The button has no parent, so the caller owns it. It must be checkable, or setChecked(true) would
// have no effect and no ring could appear.
PaletteButton *make_button(const QString &color, double scale, int side)
{
    auto *button = new PaletteButton("1", color);
    button->setCheckable(true);
    button->ui_scale = scale;
    button->setFixedSize(side, side);
    return button;
}

} // namespace

class TestPaletteButton : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void swatch_and_ring_data();
    void swatch_and_ring();
    void label_contrast_data();
    void label_contrast();
    void set_color_repaints_with_new_colour();
    void unparsable_colour();
};

void TestPaletteButton::construction()
{
    PaletteButton button("3", "#34c759");
    QCOMPARE(button.text(), QString("3"));
    QCOMPARE(button.swatch_color, QColor(0x34, 0xc7, 0x59));
    QCOMPARE(button.ui_scale, 1.35);
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(button.parent() == nullptr);
}

// The columns are pixel indices counted from an edge, and pixel n covers n to n + 1. At 1.35,
// pixel 1 lies outside the inset of 2.7, pixel 3 lies fully within the ring, and pixel 6 lies
// beyond its end at 4.725.
void TestPaletteButton::swatch_and_ring_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("outside_swatch");
    QTest::addColumn<int>("under_ring");
    QTest::addColumn<int>("fill_only");

    // Inset 2.7, ring 0.675..4.725 at 1.35; inset 1.35, ring 0.34..2.36 at 0.675.
    QTest::newRow("scale 1.35, 46 pixels") << 1.35 << 46 << 1 << 3 << 6;
    QTest::newRow("scale 0.675, 23 pixels") << 0.675 << 23 << 0 << 1 << 3;
}

void TestPaletteButton::swatch_and_ring()
{
    QFETCH(double, scale);
    QFETCH(int, side);
    QFETCH(int, outside_swatch);
    QFETCH(int, under_ring);
    QFETCH(int, fill_only);

    const QColor fill("#4f8cff");
    std::unique_ptr<PaletteButton> button(make_button(fill.name(), scale, side));
    const int middle = side / 2;

    const QImage plain = render(*button);
    QCOMPARE(plain.pixelColor(outside_swatch, middle).alpha(), 0);
    // Only "not white" is asked here, because the swatch edge can cut through this pixel: at 0.675
    // the inset of 1.35 falls inside pixel 1, which is then a blend.
    QVERIFY(plain.pixelColor(under_ring, middle) != QColor(Qt::white));
    QVERIFY(plain.pixelColor(middle, under_ring) != QColor(Qt::white));
    QCOMPARE(plain.pixelColor(fill_only, middle), fill);
    // The same distance from the opposite edge: 46 - 1 - 6 = 39, or 23 - 1 - 3 = 19.
    QCOMPARE(plain.pixelColor(side - 1 - fill_only, middle), fill);
    QCOMPARE(plain.pixelColor(middle, fill_only), fill);
    QCOMPARE(plain.pixelColor(0, 0).alpha(), 0);

    button->setChecked(true);
    const QImage ringed = render(*button);
    QCOMPARE(ringed.pixelColor(under_ring, middle), QColor(Qt::white));
    QCOMPARE(ringed.pixelColor(side - 1 - under_ring, middle), QColor(Qt::white));
    QCOMPARE(ringed.pixelColor(middle, under_ring), QColor(Qt::white));
    QCOMPARE(ringed.pixelColor(fill_only, middle), fill);
    QCOMPARE(ringed.pixelColor(middle, side - 1 - fill_only), fill);
    QCOMPARE(ringed.pixelColor(0, 0).alpha(), 0);
}

// A grey's luminance equals its channel value, so 0x96 = 150 and 0x97 = 151 pin the threshold from
// both sides. The green row depends on the channel weights: 0.299, 0.587 and 0.114 give about 142,
// below the threshold, while 0.2126, 0.7152 and 0.0722 would give about 160 and a black label.
void TestPaletteButton::label_contrast_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<QColor>("label");

    QTest::newRow("#969696 luminance exactly 150: white") << "#969696" << QColor(Qt::white);
    QTest::newRow("#979797 luminance 151: black") << "#979797" << QColor(Qt::black);
    QTest::newRow("#ff3b30 red: white") << "#ff3b30" << QColor(Qt::white);
    QTest::newRow("#ffcc00 yellow: black") << "#ffcc00" << QColor(Qt::black);
    QTest::newRow("#34c759 green: white") << "#34c759" << QColor(Qt::white);
    QTest::newRow("#ffffff white: black") << "#ffffff" << QColor(Qt::black);
}

void TestPaletteButton::label_contrast()
{
    QFETCH(QString, color);
    QFETCH(QColor, label);

    std::unique_ptr<PaletteButton> button(make_button(color, 1.35, 46));
    const QColor ink = label_ink(render(*button), QColor(color));
    // The tolerance allows for smoothed glyph edges, where no pixel may reach the pure label
    // colour.
    QVERIFY2(distance(ink, label) < 40, qPrintable(ink.name()));
}

void TestPaletteButton::set_color_repaints_with_new_colour()
{
    std::unique_ptr<PaletteButton> button(make_button("#ff3b30", 1.35, 46));
    button->set_color("#ffcc00");
    QCOMPARE(button->swatch_color, QColor(0xff, 0xcc, 0x00));
    const QImage image = render(*button);
    // Pixel 6 in the middle row is the fill-only spot of the 46-pixel button, clear of ring and
    // label.
    QCOMPARE(image.pixelColor(6, 23), QColor("#ffcc00"));
    QVERIFY(distance(label_ink(image, QColor("#ffcc00")), Qt::black) < 40);
}

// A colour text the parser refuses leaves the toolkit's invalid colour, which
// paints as an opaque black swatch with a white label.
void TestPaletteButton::unparsable_colour()
{
    std::unique_ptr<PaletteButton> button(make_button("#ff3b30", 1.35, 46));
    button->set_color("banana");
    // The refused text still replaces the old colour; the red from construction is not kept.
    QVERIFY(!button->swatch_color.isValid());
    const QImage image = render(*button);
    QCOMPARE(image.pixelColor(6, 23), QColor(Qt::black));
    QVERIFY(distance(label_ink(image, Qt::black), Qt::white) < 40);
}

QTEST_MAIN(TestPaletteButton)
#include "tst_palettebutton.moc"
