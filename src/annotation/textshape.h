#pragma once

// How a text shape is laid out and drawn: one line of the text a row, in a
// font whose size follows the line width, with a cursor after the last
// character while it is being typed.

#include "annotation/shape.h"

#include <QFont>
#include <QPainterPath>
#include <QRect>

class QPainter;

namespace TextShape {

// The font's pixel size for a line width: max(12, 4 × width + 8), so 24 px at
// the default width of 4.
int pixel_size(int width);
QFont font(int width);

// Draws the text with its top-left corner at the shape's p0; `cursor` adds the
// text cursor after the last character. With `grow`, the glyphs are drawn as
// their outlines, reaching that many pixels further on every side.
void draw(QPainter &painter, const Shape &shape, const QColor &color, bool cursor,
          double grow = 0.0);

// The outlines of the glyphs and of the cursor, where `draw` puts them.
QPainterPath outline(const Shape &shape, bool cursor);

// Pixels the text and its cursor can touch.
QRect bounds(const Shape &shape);

// Where two states of one text being typed differ: from the first changed
// character to the end of the lines, the cursors included. A null rectangle
// when they are not two states of one text.
QRect change(const Shape &before, const Shape &after);

} // namespace TextShape
