// The stroke being drawn, stroked where it grew.

#include "annotation/strokelayer.h"

#include "annotation/shapepainter.h"

#include <QPainter>

#include <cmath>

bool StrokeLayer::_continues(const Shape &stroke, quint64 generation, const QSize &size,
                             qreal ratio, double grow) const
{
    // A single point is a dot, wider than the segment that replaces it.
    return !_image.isNull() && _image.devicePixelRatio() == ratio &&
           _image.size() == (QSizeF(size) * ratio).toSize() && generation == _generation &&
           stroke.type == _type && stroke.color == _color && stroke.width == _width &&
           grow == _grow && has_pressure(stroke) == _pressure && _painted >= 2 &&
           stroke.points.size() >= _painted && stroke.points.at(_painted - 1) == _last;
}

void StrokeLayer::draw(QPainter &painter, const Shape &stroke, quint64 generation,
                       const QSize &size, qreal ratio, const QRect &visible, double grow)
{
    const int count = int(stroke.points.size());
    if (count == 0)
        return;
    if (!_continues(stroke, generation, size, ratio, grow)) {
        if (_image.isNull() || _image.size() != (QSizeF(size) * ratio).toSize()) {
            _image = QImage((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            _image.setDevicePixelRatio(ratio);
        }
        _image.fill(Qt::transparent);
        _inked = QRect();
        _generation = generation;
        _type = stroke.type;
        _color = stroke.color;
        _width = stroke.width;
        _grow = grow;
        _pressure = has_pressure(stroke);
        const int margin = int(std::ceil(grow));
        _stroke_area(stroke,
                     ShapePainter::bounds(stroke).adjusted(-margin, -margin, margin, margin), grow);
    } else if (count > _painted) {
        // The segment from the last painted point on, and every older one
        // that reaches where it goes.
        const double reach = ShapePainter::stroke_reach(ShapePainter::widest_pen(stroke)) + grow;
        _stroke_area(stroke,
                     ShapePainter::padded_extent(stroke.points.constData() + _painted - 1,
                                                 count - _painted + 1, std::ceil(reach)),
                     grow);
    }
    _painted = count;
    _last = stroke.points.last();

    const QRect shown = _inked & visible;
    if (shown.isEmpty())
        return;
    // Whole pixels of the layer onto the same pixels of the screen.
    const QRect source =
        QRectF(QPointF(shown.topLeft()) * ratio, QSizeF(shown.size()) * ratio).toAlignedRect();
    painter.drawImage(QRectF(QPointF(source.topLeft()) / ratio, QSizeF(source.size()) / ratio),
                      _image, source);
}

// Whole pixels of the layer: at a fractional pixel ratio an area's edge
// would otherwise clear and blend parts of pixels.
void StrokeLayer::_stroke_area(const Shape &stroke, const QRect &area, double grow)
{
    const qreal ratio = _image.devicePixelRatio();
    const QRect pixels =
        QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect() &
        _image.rect();
    if (pixels.isEmpty())
        return;
    const QRectF exact(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio);
    QPainter painter(&_image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(exact);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(exact, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRect visible = exact.toAlignedRect();
    ShapePainter::draw_shape(painter, stroke, 1.0, visible, grow);
    _inked |= visible;
}

void StrokeLayer::release()
{
    _image = QImage();
    _inked = QRect();
    _painted = 0;
}
