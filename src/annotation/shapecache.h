#pragma once

// A picture of the backdrop and the finished shapes, kept while they hold
// still, so that a paint copies their pixels instead of drawing them again.

#include "annotation/shape.h"

#include <QColor>
#include <QImage>
#include <QSize>

class ShapeCache
{
public:
    // Fewer shapes are drawn directly: the picture would cost more than it saves.
    static constexpr int MIN_SHAPES = 64;

    // Brings the picture up to date with the list and says how many of its
    // leading shapes the picture holds; 0 means none, and the picture is let
    // go. Only shapes that hold still (`still`: fading is off) are kept.
    // Shapes added since the last call are drawn on; any other change of the
    // list, the backdrop or the size draws the picture afresh. The backdrop
    // is laid down as it is, a transparent one leaves the picture clear.
    int update(const QVector<Shape> &shapes, bool still, const QColor &backdrop, const QSize &size,
               qreal pixel_ratio);

    // The backdrop (when asked for) and the shapes held, drawn as a whole
    // paint draws them, in the paint's pixel format.
    const QImage &image() const { return _image; }

private:
    bool _holds_prefix_of(const QVector<Shape> &shapes) const;
    void _start(const QColor &backdrop, const QSize &size, qreal pixel_ratio);

    QImage _image;
    // A shallow copy of the list as drawn: sharing its data means unchanged.
    QVector<Shape> _drawn;
    QColor _backdrop = Qt::transparent;
};
