#pragma once

// Where the ink lies, as a region of whole pixels: what a window that cannot
// be translucent shows of itself (the desktop shows everywhere else). Worked
// out from the shapes' outlines, never from painted pixels.

#include "annotation/shape.h"

#include <QRegion>

#include <vector>

struct CanvasScene;

class InkRegion
{
public:
    // How far, in pixels, opaque ink is painted beyond the region on every
    // side, so that each pixel of the region is wholly covered by it and none
    // shows the window's transparent black at an antialiased edge: half a
    // pixel's diagonal, half a pixel that the outline's corners move as they
    // are rounded to whole pixels, and what flattening its curves adds.
    static constexpr double OPAQUE_GROWTH = 2.0;

    // The pixels whose centres lie inside a shape's stroke: the line widened
    // by its width, with round caps and joins; an arrow's filled head.
    static QRegion of_shape(const Shape &shape);

    // The ink of the whole scene: the finished shapes, the one under
    // construction, the stroke being captured and the laser trail. Each
    // finished shape is worked out once and the captured stroke grows by its
    // new segments, so a call costs little more than the union.
    QRegion of_scene(const CanvasScene &scene);

private:
    // The laser trail as drawn without its glow: its segments and its head.
    static QRegion _of_laser(const QVector<LaserPoint> &trail, int width);
    // A polyline stroked with round caps and joins.
    static QRegion _of_polyline(const QPointF *points, int count, double width);

    struct Held
    {
        Shape shape;
        QRegion region;
    };
    void _follow_shapes(const QVector<Shape> &shapes);
    QRegion _stroke_region(const CanvasScene &scene);

    // A shallow copy of the list last seen: sharing its data means unchanged.
    QVector<Shape> _list;
    std::vector<Held> _held;
    QRegion _finished;

    quint64 _capture = 0;
    int _stroke_count = 0;
    double _stroke_width = 0.0;
    QRegion _stroke;
};
