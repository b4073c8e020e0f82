// The picture of the finished shapes and when it is drawn again.
#include "annotation/shapecache.h"

#include "annotation/shapepainter.h"

#include <QPainter>

// Keeps an image of the backdrop and the leading shapes so that a call paints only what was added.
// The checks either let the image go, restart it through `_start` or leave it as it is; then the
// remaining shapes go on top in list order. `_image`, `_backdrop` and `_drawn` have to change
// together, because the next call compares against them.
int ShapeCache::update(const QVector<Shape> &shapes, bool still, const QColor &backdrop,
                       const QSize &size, qreal pixel_ratio)
{
    if (!still || shapes.size() < MIN_SHAPES || size.isEmpty()) {
        _image = QImage();
        _drawn.clear();
        return 0;
    }
    if (_image.size() != size * pixel_ratio || _image.devicePixelRatio() != pixel_ratio ||
        _backdrop != backdrop || !_holds_prefix_of(shapes))
        _start(backdrop, size, pixel_ratio);
    // With 70 shapes held and 72 in the list, only indexes 70 and 71 are painted.
    if (_drawn.size() < shapes.size()) {
        QPainter painter(&_image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = _drawn.size(); i < shapes.size(); ++i)
            ShapePainter::draw_shape(painter, shapes.at(i), 1.0);
    }
    // Sharing the list's data again lets the next call succeed on the pointer comparison.
    _drawn = shapes;
    return shapes.size();
}

bool ShapeCache::_holds_prefix_of(const QVector<Shape> &shapes) const
{
    if (_drawn.size() > shapes.size())
        return false;
    if (_drawn.constData() == shapes.constData())
        return true;
    for (int i = 0; i < _drawn.size(); ++i) {
        if (!same_record(_drawn.at(i), shapes.at(i)))
            return false;
    }
    return true;
}

// The backdrop as a whole paint of a translucent window lays it down.
void ShapeCache::_start(const QColor &backdrop, const QSize &size, qreal pixel_ratio)
{
    _image = QImage(size * pixel_ratio, QImage::Format_ARGB32_Premultiplied);
    _image.setDevicePixelRatio(pixel_ratio);
    _image.fill(backdrop);
    _backdrop = backdrop;
    _drawn.clear();
}
