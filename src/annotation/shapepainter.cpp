// How each kind of shape, the captured stroke and the laser trail are drawn,
// and which pixels each of them can touch.

#include "annotation/shapepainter.h"

#include "annotation/markershape.h"
#include "annotation/shapekind.h"
#include "annotation/textshape.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

// Antialiasing touches the pixel next to the geometry; two keep clear of rounding.
constexpr double SMOOTHING_MARGIN = 2.0;

// The opacity replaces the colour's own alpha; the two are not multiplied.
QColor with_opacity(QColor color, double opacity)
{
    color.setAlphaF(opacity);
    return color;
}

// How far a pen of this width reaches beyond the line it strokes.
double pen_reach(double width)
{
    // Width 0 is a one-pixel cosmetic pen.
    return std::max(std::abs(width), 1.0) / 2.0 + SMOOTHING_MARGIN;
}

void draw_dot(QPainter &painter, const QPointF &center, const QColor &color, double width,
              double grow = 0.0)
{
    const double r = width / 2.0 + 1.0 + grow;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(center, r, r);
}

// The area a pen of some width can reach from a segment that touches
// `visible`; a null `visible` keeps every segment.
class SegmentCulling
{
public:
    SegmentCulling(const QRect &visible, double width)
        : _all(visible.isNull())
    {
        const double reach = pen_reach(width);
        _left = visible.left() - reach;
        _top = visible.top() - reach;
        _right = visible.right() + 1 + reach;
        _bottom = visible.bottom() + 1 + reach;
    }

    bool keeps_all() const { return _all; }
    bool misses(const QPointF &a, const QPointF &b) const
    {
        return std::max(a.x(), b.x()) < _left || std::min(a.x(), b.x()) > _right ||
               std::max(a.y(), b.y()) < _top || std::min(a.y(), b.y()) > _bottom;
    }

private:
    bool _all;
    double _left = 0, _top = 0, _right = 0, _bottom = 0;
};

// Separate segments, so that their round caps overlap at every joint and a
// partly transparent stroke shows its colour twice there. Segments that lie
// wholly outside `visible` (when it is not null) are left out.
void draw_segments(QPainter &painter, const QVector<QPointF> &points, double width,
                   const QRect &visible)
{
    const QPointF *p = points.constData();
    const int count = points.size();
    const SegmentCulling culling(visible, width);
    if (culling.keeps_all()) {
        for (int i = 1; i < count; ++i)
            painter.drawLine(p[i - 1], p[i]);
        return;
    }
    for (int i = 1; i < count; ++i) {
        if (!culling.misses(p[i - 1], p[i]))
            painter.drawLine(p[i - 1], p[i]);
    }
}

// A stroke of varying width: each segment takes the mean width of its ends.
void draw_pressure_segments(QPainter &painter, const Shape &shape, const QColor &color,
                            const QRect &visible)
{
    const QPointF *p = shape.points.constData();
    const float *w = shape.widths.constData();
    const SegmentCulling culling(visible, ShapePainter::widest_pen(shape));
    QPen pen(color, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (int i = 1; i < shape.points.size(); ++i) {
        if (!culling.keeps_all() && culling.misses(p[i - 1], p[i]))
            continue;
        pen.setWidthF((w[i - 1] + w[i]) / 2.0);
        painter.setPen(pen);
        painter.drawLine(p[i - 1], p[i]);
    }
}

// The area of a stroke of varying width as one path: a capsule a segment,
// each `factor` times the mean pen width of its ends. The capsules all turn
// the same way, so filled by winding they cover each pixel once however much
// they overlap. Segments wholly outside `visible` (when not null) are left out.
QPainterPath pressure_band(const Shape &shape, double factor, double grow, const QRect &visible)
{
    const QPointF *p = shape.points.constData();
    const float *w = shape.widths.constData();
    const SegmentCulling culling(visible, ShapePainter::widest_pen(shape));
    QPainterPathStroker stroker;
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath band;
    for (int i = 0; i < shape.points.size(); ++i) {
        const QPointF from = p[i == 0 ? 0 : i - 1];
        if (i > 0 && !culling.keeps_all() && culling.misses(from, p[i]))
            continue;
        stroker.setWidth(factor * (w[i == 0 ? 0 : i - 1] + w[i]) / 2.0 + 2.0 * grow);
        QPainterPath segment(from);
        segment.lineTo(i == 0 ? from + QPointF(0.01, 0.0) : p[i]);
        band.addPath(stroker.createStroke(segment));
    }
    band.setFillRule(Qt::WindingFill);
    return band;
}

double distance_to_segment(const QPointF &point, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double length_squared = QPointF::dotProduct(ab, ab);
    const double t = length_squared > 0.0
                         ? std::clamp(QPointF::dotProduct(point - a, ab) / length_squared, 0.0, 1.0)
                         : 0.0;
    const QPointF d = point - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

bool stroke_touches(const Shape &shape, const QPointF &point, double reach)
{
    const QVector<QPointF> &p = shape.points;
    const bool pressure = has_pressure(shape);
    const auto half_pen = [&](int i, int j) {
        return (pressure ? (shape.widths[i] + shape.widths[j]) / 2.0 : shape.width) / 2.0;
    };
    if (p.size() == 1)
        return distance_to_segment(point, p[0], p[0]) <= half_pen(0, 0) + 1.0 + reach;
    for (int i = 1; i < p.size(); ++i) {
        if (distance_to_segment(point, p[i - 1], p[i]) <= half_pen(i - 1, i) + reach)
            return true;
    }
    return false;
}

bool outline_touches(const QPainterPath &outline, double pen, const QPointF &point, double reach)
{
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(pen, 1.0) + 2.0 * reach);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(outline).contains(point);
}

// Inside the area, or within `reach` of its edge.
bool filled_touches(const QPolygonF &area, const QPointF &point, double reach)
{
    if (area.containsPoint(point, Qt::OddEvenFill))
        return true;
    QPainterPath edge;
    edge.addPolygon(area);
    edge.closeSubpath();
    return outline_touches(edge, 0.0, point, reach);
}

// One path through the points, so that the stroke covers each pixel once
// however often it crosses itself. Runs of segments that lie wholly outside
// `visible` (when it is not null) are left out.
QPainterPath stroke_path(const QVector<QPointF> &points, double width, const QRect &visible)
{
    const double reach = pen_reach(width);
    const QRectF near =
        visible.isNull() ? QRectF() : QRectF(visible).adjusted(-reach, -reach, reach, reach);
    QPainterPath path;
    bool open = false;
    for (int i = 1; i < points.size(); ++i) {
        const QPointF &a = points.at(i - 1);
        const QPointF &b = points.at(i);
        if (!near.isNull() && !near.intersects(QRectF(a, b).normalized().adjusted(-1, -1, 1, 1))) {
            open = false;
            continue;
        }
        if (!open)
            path.moveTo(a);
        path.lineTo(b);
        open = true;
    }
    return path;
}

} // namespace

bool ShapePainter::touches(const Shape &shape, const QPointF &point, double reach)
{
    if (!QRectF(bounds(shape)).adjusted(-reach, -reach, reach, reach).contains(point))
        return false;
    const ShapeKind &kind = shape_kind(shape.type);
    switch (kind.form) {
    case ShapeKind::Form::Stroke:
        return stroke_touches(shape, point,
                              reach + (pen_width(shape.type, shape.width) - shape.width) / 2.0);
    case ShapeKind::Form::Outline:
        return outline_touches(kind.line(shape), shape.width, point, reach) ||
               (kind.filled && filled_touches(kind.filled(shape), point, reach));
    case ShapeKind::Form::Text:
        return true; // anywhere in its box
    case ShapeKind::Form::Marker: {
        const QPointF d = point - shape.p0;
        return std::hypot(d.x(), d.y()) <= MarkerShape::diameter(shape.width) / 2.0 + reach;
    }
    case ShapeKind::Form::Nothing:
        break;
    }
    return false;
}

int ShapePainter::pen_width(Tool type, int width)
{
    return int(shape_kind(type).pen_factor * width);
}

namespace {

// A dot for a single point, a band or separate segments.
void draw_stroke(QPainter &painter, const Shape &shape, const ShapeKind &kind, double opacity,
                 const QRect &visible, double grow)
{
    // Grown ink is for a window that cannot be translucent: drawn opaque.
    const QColor ink = with_opacity(shape.color, grow > 0.0 ? opacity : opacity * kind.opacity);
    const bool pressure = has_pressure(shape);
    if (kind.band && pressure) {
        painter.fillPath(pressure_band(shape, kind.pen_factor, grow, visible), ink);
        return;
    }
    const int pen = ShapePainter::pen_width(shape.type, shape.width);
    if (shape.points.size() == 1) {
        draw_dot(painter, shape.points.first(), ink,
                 pressure ? kind.pen_factor * shape.widths.first() : pen, grow);
        return;
    }
    if (pressure) {
        draw_pressure_segments(painter, shape, ink, visible);
        return;
    }
    painter.setPen(QPen(ink, pen + 2.0 * grow, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (kind.band)
        painter.drawPath(stroke_path(shape.points, pen, visible));
    else
        draw_segments(painter, shape.points, pen + 2.0 * grow, visible);
}

// The line, and what is filled; with `grow` the filled part has an outline.
void draw_outline(QPainter &painter, const Shape &shape, const ShapeKind &kind, const QColor &color,
                  double grow)
{
    painter.drawPath(kind.line(shape));
    if (!kind.filled)
        return;
    if (grow > 0.0)
        painter.setPen(QPen(color, 2.0 * grow, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
        painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(kind.filled(shape));
}

} // namespace

void ShapePainter::draw_shape(QPainter &painter, const Shape &shape, double opacity,
                              const QRect &visible, double grow)
{
    const QColor color = with_opacity(shape.color, opacity);
    painter.setPen(
        QPen(color, shape.width + 2.0 * grow, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const ShapeKind &kind = shape_kind(shape.type);
    switch (kind.form) {
    case ShapeKind::Form::Stroke:
        draw_stroke(painter, shape, kind, opacity, visible, grow);
        return;
    case ShapeKind::Form::Outline:
        draw_outline(painter, shape, kind, color, grow);
        return;
    case ShapeKind::Form::Text:
        TextShape::draw(painter, shape, color, !shape.created, grow);
        return;
    case ShapeKind::Form::Marker:
        MarkerShape::draw(painter, shape, color, grow);
        return;
    case ShapeKind::Form::Nothing:
        return;
    }
}

void ShapePainter::draw_laser(QPainter &painter, const QVector<LaserPoint> &trail, double now,
                              const QColor &color, int width, double grow)
{
    if (trail.isEmpty())
        return;
    const bool opaque = grow > 0.0;
    auto opacity_of = [now, opaque](const LaserPoint &p) {
        return opaque ? 1.0 : std::max(0.0, 1.0 - (now - p.created) / LASER_FADE_SECONDS);
    };
    QPen pen(color, std::max(2, width) + 2.0 * grow);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 1; i < trail.size(); ++i) {
        pen.setColor(with_opacity(color, opacity_of(trail[i])));
        painter.setPen(pen);
        painter.drawLine(trail[i - 1].pos, trail[i].pos);
    }

    const LaserPoint &head = trail.last();
    const double tip_opacity = opacity_of(head);
    painter.setPen(Qt::NoPen);
    if (!opaque) {
        painter.setBrush(with_opacity(color, tip_opacity * 0.35));
        painter.drawEllipse(head.pos, width * 2.2, width * 2.2);
    }
    painter.setBrush(with_opacity(color, tip_opacity));
    painter.drawEllipse(head.pos, width * 0.9 + grow, width * 0.9 + grow);
}

QRect ShapePainter::bounds(const Shape &shape)
{
    const ShapeKind &kind = shape_kind(shape.type);
    switch (kind.form) {
    case ShapeKind::Form::Stroke:
        return padded_extent(shape.points.constData(), shape.points.size(),
                             stroke_reach(widest_pen(shape)));
    case ShapeKind::Form::Outline: {
        QVarLengthArray<QPointF, 8> corners{shape.p0, shape.p1};
        const QPainterPath line = kind.line(shape);
        if (!line.isEmpty()) {
            const QRectF extent = line.controlPointRect();
            corners.append(extent.topLeft());
            corners.append(extent.bottomRight());
        }
        if (kind.filled) {
            const QPolygonF filled = kind.filled(shape);
            corners.append(filled.constData(), filled.size());
        }
        return padded_extent(corners.constData(), corners.size(), pen_reach(shape.width));
    }
    case ShapeKind::Form::Text:
        return TextShape::bounds(shape);
    case ShapeKind::Form::Marker:
        return MarkerShape::bounds(shape);
    case ShapeKind::Form::Nothing:
        break;
    }
    return {};
}

QRect ShapePainter::laser_bounds(const QVector<LaserPoint> &trail, int width)
{
    if (trail.isEmpty())
        return {};
    QPointF low = trail.first().pos;
    QPointF high = low;
    for (const LaserPoint &sample : trail) {
        low = {std::min(low.x(), sample.pos.x()), std::min(low.y(), sample.pos.y())};
        high = {std::max(high.x(), sample.pos.x()), std::max(high.y(), sample.pos.y())};
    }
    const QPointF box[] = {low, high};
    // The halo usually reaches furthest: 10.8 at width 4 against 4 for the pen. At width 0 the
    // two-pixel minimum pen wins, 3 against 2. The larger value pads the whole trail, not just its
    // head.
    const double glow = std::abs(double(width)) * 2.2 + SMOOTHING_MARGIN;
    return padded_extent(box, 2, std::max(pen_reach(std::max(2, width)), glow));
}

double ShapePainter::widest_pen(const Shape &shape)
{
    if (!has_pressure(shape))
        return pen_width(shape.type, shape.width);
    return shape_kind(shape.type).pen_factor *
           *std::max_element(shape.widths.cbegin(), shape.widths.cend());
}

double ShapePainter::stroke_reach(double width)
{
    return pen_reach(width) + 1.0; // a single point is a dot one pixel wider than the pen
}

QRect ShapePainter::padded_extent(const QPointF *points, int count, double pad)
{
    // Returns before points[0] is read, so an empty stroke has a null rectangle.
    if (count <= 0)
        return {};
    double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, points[i].x());
        right = std::max(right, points[i].x());
        top = std::min(top, points[i].y());
        bottom = std::max(bottom, points[i].y());
    }
    // Rounds outwards to whole pixels so that no partly covered one is lost: a span from 6.5 to 34
    // becomes 6 to 34.
    return QRectF(QPointF(left - pad, top - pad), QPointF(right + pad, bottom + pad))
        .toAlignedRect();
}
