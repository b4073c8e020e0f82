// How each kind of shape, the captured stroke and the laser trail are drawn,
// and which pixels each of them can touch.

#include "annotation/shapepainter.h"

#include "annotation/inkregion.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Antialiasing touches the pixel next to the geometry; two keep clear of rounding.
constexpr double SMOOTHING_MARGIN = 2.0;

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

double arrow_angle(const Shape &shape)
{
    return std::atan2(shape.p1.y() - shape.p0.y(), shape.p1.x() - shape.p0.x());
}

void draw_dot(QPainter &painter, const QPointF &center, const QColor &color, int width, double grow)
{
    const double r = width / 2.0 + 1.0 + grow;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(center, r, r);
}

// Separate segments, so that their round caps overlap at every joint and a
// partly transparent stroke shows its colour twice there. Segments that lie
// wholly outside `visible` (when it is not null) are left out.
void draw_segments(QPainter &painter, const QVector<QPointF> &points, double width,
                   const QRect &visible)
{
    const QPointF *p = points.constData();
    const int count = points.size();
    if (visible.isNull()) {
        for (int i = 1; i < count; ++i)
            painter.drawLine(p[i - 1], p[i]);
        return;
    }
    const double reach = pen_reach(width);
    const double left = visible.left() - reach;
    const double top = visible.top() - reach;
    const double right = visible.right() + 1 + reach;
    const double bottom = visible.bottom() + 1 + reach;
    for (int i = 1; i < count; ++i) {
        const QPointF &a = p[i - 1];
        const QPointF &b = p[i];
        if (std::max(a.x(), b.x()) < left || std::min(a.x(), b.x()) > right ||
            std::max(a.y(), b.y()) < top || std::min(a.y(), b.y()) > bottom)
            continue;
        painter.drawLine(a, b);
    }
}

} // namespace

void ShapePainter::draw_shape(QPainter &painter, const Shape &shape, double opacity,
                              const QRect &visible, double grow)
{
    const QColor color = with_opacity(shape.color, opacity);
    const double width = shape.width + 2.0 * grow;
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);

    if (shape.type == TOOL_FREEHAND) {
        if (shape.points.size() == 1) {
            draw_dot(painter, shape.points.first(), color, shape.width, grow);
            return;
        }
        draw_segments(painter, shape.points, width, visible);
    } else if (shape.type == TOOL_RECT) {
        painter.drawRoundedRect(QRectF(shape.p0, shape.p1).normalized(), shape.radius, shape.radius,
                                Qt::AbsoluteSize);
    } else if (shape.type == TOOL_CIRCLE) {
        painter.drawEllipse(QRectF(shape.p0, shape.p1).normalized());
    } else if (shape.type == TOOL_ARROW) {
        const auto head = arrow_head_points(shape.p1, arrow_angle(shape), shape.width);
        painter.drawLine(shape.p0, head[0]);
        if (grow > 0.0)
            painter.setPen(QPen(color, 2.0 * grow, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        else
            painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        const QPointF triangle[] = {shape.p1, head[1], head[2]};
        painter.drawPolygon(triangle, 3);
    }
}

void ShapePainter::draw_laser(QPainter &painter, const QVector<LaserPoint> &trail, double now,
                              const QColor &color, int width, bool opaque)
{
    if (trail.isEmpty())
        return;
    auto opacity_of = [now, opaque](const LaserPoint &p) {
        return opaque ? 1.0 : std::max(0.0, 1.0 - (now - p.created) / LASER_FADE_SECONDS);
    };
    const double grow = opaque ? InkRegion::OPAQUE_GROWTH : 0.0;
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

std::array<QPointF, 3> ShapePainter::arrow_head_points(const QPointF &tip, double angle,
                                                       double width)
{
    const double base_head_len = std::max(12.0, width * 3.2);
    const double spread = M_PI / 6.0;
    const double length = base_head_len * std::cos(spread) * 2.0;
    const double half_width = base_head_len * std::sin(spread);
    const QPointF d(std::cos(angle), std::sin(angle));
    const QPointF n(-std::sin(angle), std::cos(angle));
    const QPointF base = tip - length * d;
    return {base, base + half_width * n, base - half_width * n};
}

QRect ShapePainter::bounds(const Shape &shape)
{
    if (shape.type == TOOL_FREEHAND)
        return padded_extent(shape.points.constData(), shape.points.size(),
                             stroke_reach(shape.width));
    QPointF corners[5] = {shape.p0, shape.p1};
    int count = 2;
    if (shape.type == TOOL_ARROW) {
        for (const QPointF &p : arrow_head_points(shape.p1, arrow_angle(shape), shape.width))
            corners[count++] = p;
    } else if (shape.type != TOOL_RECT && shape.type != TOOL_CIRCLE) {
        return {};
    }
    return padded_extent(corners, count, pen_reach(shape.width));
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
    const double glow = std::abs(double(width)) * 2.2 + SMOOTHING_MARGIN;
    return padded_extent(box, 2, std::max(pen_reach(std::max(2, width)), glow));
}

double ShapePainter::stroke_reach(int width)
{
    return pen_reach(width) + 1.0; // a single point is a dot one pixel wider than the pen
}

QRect ShapePainter::padded_extent(const QPointF *points, int count, double pad)
{
    if (count <= 0)
        return {};
    double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, points[i].x());
        right = std::max(right, points[i].x());
        top = std::min(top, points[i].y());
        bottom = std::max(bottom, points[i].y());
    }
    return QRectF(QPointF(left - pad, top - pad), QPointF(right + pad, bottom + pad))
        .toAlignedRect();
}
