#pragma once

// The stroke being drawn, kept in pixels at the screen's pixel ratio. Each
// paint strokes only the area that the points added since the last one reach,
// and there it draws the whole stroke again, limited to the segments that
// reach the area: the layer holds what one paint of the whole stroke gives,
// a highlighter's single band without darker joints included, at the cost of
// the new segments however long the stroke has grown.

#include "annotation/shape.h"

#include <QImage>
#include <QRect>

class QPainter;

class StrokeLayer
{
public:
    // Brings the layer up to `stroke`, the stroke `generation` of a canvas of
    // this size and pixel ratio, and draws the part of it within `visible`.
    // Lines reach `grow` pixels further on every side (opaque ink).
    void draw(QPainter &painter, const Shape &stroke, quint64 generation, const QSize &size,
              qreal ratio, const QRect &visible, double grow = 0.0);
    // Frees the pixels once no stroke is being drawn.
    void release();

    const QImage &image() const { return _image; }

private:
    bool _continues(const Shape &stroke, quint64 generation, const QSize &size, qreal ratio,
                    double grow) const;
    void _stroke_area(const Shape &stroke, const QRect &area, double grow);

    QImage _image;
    QRect _inked;
    int _painted = 0;
    QPointF _last;
    quint64 _generation = 0;
    Tool _type = Tool::Freehand;
    QColor _color;
    int _width = 0;
    double _grow = 0.0;
    bool _pressure = false;
};
