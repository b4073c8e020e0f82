#pragma once

// How each kind of shape, the captured stroke and the laser trail are drawn,
// and which pixels each of them can touch.

#include "annotation/shape.h"

#include <QRect>

class QPainter;

class ShapePainter
{
public:
    // Draws a record at this opacity. Freehand and highlighter segments that
    // lie wholly outside `visible` are left out, unless `visible` is null. A
    // text without a creation time is being typed and shows its cursor.
    // Lines, dots and the arrow's head reach `grow` pixels further on every
    // side.
    static void draw_shape(QPainter &painter, const Shape &shape, double opacity,
                           const QRect &visible = {}, double grow = 0.0);
    // Samples drawn as segments fading towards the oldest, with a glowing head.
    // With `grow` (opaque ink) all of it is at full opacity, reaches that much
    // further and has no glow.
    static void draw_laser(QPainter &painter, const QVector<LaserPoint> &trail, double now,
                           const QColor &color, int width, double grow = 0.0);

    // The width of the pen that draws a stroke of this type and line width:
    // the highlighter's is four times the line width.
    static int pen_width(Tool type, int width);

    // Pixels, antialiasing included, that a shape can touch when drawn.
    static QRect bounds(const Shape &shape);
    static QRect laser_bounds(const QVector<LaserPoint> &trail, int width);
    // How far a freehand stroke of this width reaches beyond its points.
    static double stroke_reach(double width);
    // The width of the widest pen that draws the shape.
    static double widest_pen(const Shape &shape);
    // Whether a point lies within `reach` of what the shape draws.
    static bool touches(const Shape &shape, const QPointF &point, double reach);
    // The box through these points, grown by `pad` on every side.
    static QRect padded_extent(const QPointF *points, int count, double pad);
};
