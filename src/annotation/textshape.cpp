// Layout and drawing of text shapes.

#include "annotation/textshape.h"

#include "annotation/textlayoutcache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Antialiasing and the glyphs' overhang reach a little beyond the advances.
double margin(const QFontMetricsF &metrics)
{
    // A quarter of the height, rounded up, plus 2: a height of 28 gives 9.
    return std::ceil(metrics.height() / 4.0) + 2.0;
}

double cursor_width(int width)
{
    // A twelfth of the font size, but at least 2: width 4 gives 24 / 12 = 2, width 10 gives 48 /
    // 12 = 4.
    return std::max(2.0, TextShape::pixel_size(width) / 12.0);
}

// From `from_x` on the first line to the end of the lines, the cursor
// included; when more lines follow, they are taken whole, from their start.
QRect area(const Shape &shape, int first_line, double from_x, const QStringList &lines,
           int line_count)
{
    const QFont font = TextShape::font(shape.width);
    const QFontMetricsF metrics(font);
    // Later lines begin at the left edge, so a start part way along the first line would cut them
    // off.
    if (line_count > first_line + 1)
        from_x = 0.0;
    double right = from_x;
    // The right edge comes from `lines` alone, while the height follows `line_count`, which may be
    // larger when the other state of the text has more lines.
    for (int i = first_line; i < lines.size(); ++i)
        right = std::max(right, TextLayoutCache::of_thread().advance(font, lines.at(i)));
    const double pad = margin(metrics);
    const QPointF top_left =
        shape.p0 + QPointF(from_x - pad, first_line * metrics.lineSpacing() - pad);
    const QPointF bottom_right =
        shape.p0 + QPointF(right + cursor_width(shape.width) + pad,
                           (line_count - 1) * metrics.lineSpacing() + metrics.height() + pad);
    // Rounds outwards, so partly covered pixels are included.
    return QRectF(top_left, bottom_right).toAlignedRect();
}

// How many characters two texts start with alike, compared a block at a
// time, since a long text mostly differs only at its end.
int common_start(QStringView a, QStringView b)
{
    constexpr int BLOCK = 256;
    const int shorter = int(std::min(a.size(), b.size()));
    int same = 0;
    // With 600 characters alike, two blocks reach 512 and the loop below walks the other 88. A
    // block that differs is walked singly too, up to its first difference.
    while (same + BLOCK <= shorter && a.mid(same, BLOCK) == b.mid(same, BLOCK))
        same += BLOCK;
    while (same < shorter && a.at(same) == b.at(same))
        ++same;
    return same;
}

} // namespace

int TextShape::pixel_size(int width)
{
    // Width 1 gives exactly 12, so the floor matters only for smaller widths.
    return std::max(12, 4 * width + 8);
}

QFont TextShape::font(int width)
{
    QFont font;
    font.setPixelSize(pixel_size(width));
    return font;
}

void TextShape::draw(QPainter &painter, const Shape &shape, const QColor &color, bool cursor,
                     double grow)
{
    if (grow > 0.0) {
        const QPainterPath glyphs = outline(shape, cursor);
        painter.fillPath(glyphs, color);
        // The pen is centred on the outline, so half its width falls outside: a `grow` of 3 needs
        // a pen of 6.
        painter.strokePath(glyphs,
                           QPen(color, 2.0 * grow, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        return;
    }
    const QFont text_font = font(shape.width);
    const QFontMetricsF metrics(text_font);
    const QStringList lines = shape.text.split(QLatin1Char('\n'));
    painter.setFont(text_font);
    painter.setPen(color);
    TextLayoutCache &layouts = TextLayoutCache::of_thread();
    // p0 is the top of the first row, but text is placed by its baseline, hence the added ascent.
    for (int i = 0; i < lines.size(); ++i)
        layouts.draw(painter, text_font, lines.at(i),
                     shape.p0 + QPointF(0, i * metrics.lineSpacing() + metrics.ascent()));
    if (!cursor)
        return;
    // Splitting gives at least one line, even for empty text, so `last()` is valid. After a
    // trailing line break the last line is empty, and the cursor stands at the start of the new
    // row.
    const double x = layouts.advance(text_font, lines.last());
    const double y = (lines.size() - 1) * metrics.lineSpacing();
    painter.fillRect(
        QRectF(shape.p0 + QPointF(x, y), QSizeF(cursor_width(shape.width), metrics.height())),
        color);
}

QPainterPath TextShape::outline(const Shape &shape, bool cursor)
{
    const QFont text_font = font(shape.width);
    const QFontMetricsF metrics(text_font);
    const QStringList lines = shape.text.split(QLatin1Char('\n'));
    QPainterPath path;
    for (int i = 0; i < lines.size(); ++i)
        path.addText(shape.p0 + QPointF(0, i * metrics.lineSpacing() + metrics.ascent()), text_font,
                     lines.at(i));
    if (cursor) {
        // Measured through the same cache as in `draw`, so the cursor has the same place with and
        // without `grow`.
        const double x = TextLayoutCache::of_thread().advance(text_font, lines.last());
        const double y = (lines.size() - 1) * metrics.lineSpacing();
        path.addRect(
            QRectF(shape.p0 + QPointF(x, y), QSizeF(cursor_width(shape.width), metrics.height())));
    }
    return path;
}

QRect TextShape::bounds(const Shape &shape)
{
    const QStringList lines = shape.text.split(QLatin1Char('\n'));
    return area(shape, 0, 0.0, lines, lines.size());
}

QRect TextShape::change(const Shape &before, const Shape &after)
{
    // A moved, recoloured or resized text differs everywhere, not just from some character on.
    if (before.type != Tool::Text || after.type != Tool::Text || before.p0 != after.p0 ||
        before.width != after.width || before.color != after.color)
        return {};
    const QString &a = before.text;
    const QString &b = after.text;
    const int same = common_start(a, b);
    const QStringView kept = QStringView(a).left(same);
    int line = 0;
    int line_begin = 0;
    // Counts the line breaks in the common start and leaves `line_begin` after the last one. From
    // "ab\ncd" to "ab\ncde", 5 characters are alike, so `line` is 1, `line_begin` is 3 and
    // `line_start` is "cd".
    for (qsizetype at; (at = kept.indexOf(QLatin1Char('\n'), line_begin)) >= 0;
         line_begin = int(at) + 1)
        ++line;
    const QString line_start = kept.mid(line_begin).toString();
    const QStringList lines_a = a.split(QLatin1Char('\n'));
    const QStringList lines_b = b.split(QLatin1Char('\n'));
    const double from_x = TextLayoutCache::of_thread().advance(font(after.width), line_start);
    const QStringList &longer = lines_a.size() > lines_b.size() ? lines_a : lines_b;
    QRect changed = area(after, line, from_x, lines_b, int(longer.size()));
    // The old state counts as well, since its glyphs and cursor may reach further than the new
    // ones, as after a deletion.
    return changed | area(before, line, from_x, lines_a, int(longer.size()));
}
