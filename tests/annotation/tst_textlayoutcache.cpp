// Tests of lines laid out in kept pieces: drawn and measured as the toolkit
// draws and measures each line whole, also after edits in its middle and end.

#include "annotation/textlayoutcache.h"
#include "annotation/textshape.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtTest>

namespace {

const QSize AREA(1400, 60);

QString repeated(const QString &part, int length)
{
    QString text;
    while (text.size() < length)
        text += part;
    return text.left(length);
}

// The line drawn from x = -offset, so that a part far into it shows.
QImage drawn(const QString &line, double offset, bool cached)
{
    QImage image(AREA, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRect(QPoint(), AREA));
    const QFont font = TextShape::font(4);
    painter.setFont(font);
    painter.setPen(QColor(200, 40, 40));
    const QPointF baseline(-offset, 40);
    if (cached)
        TextLayoutCache::of_thread().draw(painter, font, line, baseline);
    else
        painter.drawText(baseline, line);
    return image;
}

} // namespace

class TestTextLayoutCache : public QObject
{
    Q_OBJECT

private slots:
    void lines_match_the_whole_line_data();
    void lines_match_the_whole_line();
};

void TestTextLayoutCache::lines_match_the_whole_line_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("edited");
    const QString words = repeated("Eine lange Zeile Text, AV To Wa. ", 3000);
    QTest::newRow("short") << "Hallo"
                           << "Hallo Welt";
    QTest::newRow("words, typed on") << words << words + "mmm Ty";
    QTest::newRow("words, changed in the middle")
        << words << words.left(1500) + "W" + words.mid(1501);
    QTest::newRow("words, shortened") << words << words.left(2001);
    QTest::newRow("no spaces") << repeated("AVmTy", 2600) << repeated("AVmTy", 2600) + "x";
    QTest::newRow("marks after spaces")
        << repeated("e \u0301a ", 2000) << repeated("e \u0301a ", 2000) + "b";
    QTest::newRow("right to left in the end") << words << words + QString::fromUtf8("שלום עולם");
    QTest::newRow("surrogate pairs") << repeated(QString::fromUtf8("x😀 "), 3000)
                                     << repeated(QString::fromUtf8("x😀 "), 3000) + "y";
}

// Exact pixels at the start, far into the line and at its end, after the
// line was laid out before its edit. The line starts on a whole pixel, as
// a click puts it; from a fraction of one, a glyph far into a piece may
// take the neighbouring sub-pixel form of its image.
void TestTextLayoutCache::lines_match_the_whole_line()
{
    QFETCH(QString, line);
    QFETCH(QString, edited);
    const QFont font = TextShape::font(4);
    TextLayoutCache &cache = TextLayoutCache::of_thread();
    for (const QString &text : {line, edited}) {
        const double width = QFontMetricsF(font).horizontalAdvance(text);
        QCOMPARE(cache.advance(font, text), width);
        for (double offset : {0.0, std::round(width / 2), std::round(width) - AREA.width() / 2})
            QCOMPARE(drawn(text, offset, true), drawn(text, offset, false));
    }
}

QTEST_MAIN(TestTextLayoutCache)
#include "tst_textlayoutcache.moc"
