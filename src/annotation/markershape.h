#pragma once

// How a step marker looks: a filled disc in the shape's colour whose size
// follows the line width, with its number (the shape's `text`) in white or
// black, whichever reads better on the disc.

#include "annotation/shape.h"

#include <QColor>
#include <QPainterPath>
#include <QRect>

class QPainter;

namespace MarkerShape {

// The disc's diameter for a line width: 6 × width + 16, so 40 px at the
// default width of 4.
double diameter(int width);

// White or black, whichever has the higher contrast with the colour by their
// relative luminances.
QColor number_color(const QColor &disc);

// The number the next marker takes: one more than the highest of the markers
// among the shapes, so 1 when there is none.
int next_number(const QVector<Shape> &shapes);

// The disc, centred on the shape's p0.
QPainterPath disc(const Shape &shape);

// Draws the disc at the colour's opacity and the number on it; with `grow`
// the disc reaches that many pixels further on every side.
void draw(QPainter &painter, const Shape &shape, const QColor &color, double grow = 0.0);

// Pixels the marker can touch, opaque ink's growth included.
QRect bounds(const Shape &shape);

} // namespace MarkerShape
