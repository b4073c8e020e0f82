// The kinds of shape, one case each.

#include "annotation/shapekind.h"

#include <algorithm>
#include <cmath>

namespace {

// Describes each tool by a constant record: a form, pen settings and, for outlines, functions that
// build the geometry from the shape's two points. `shape_kind` picks the record, and its callers
// run those functions on a shape when they need the path. The arrow's shaft and head both come
// from `arrow_head_points`, which is what makes them meet at the same base point.
QRectF box(const Shape &shape)
{
    // A drag up or to the left gives a negative width or height; normalizing swaps the edges so
    // that the box is the same for every drag direction.
    return QRectF(shape.p0, shape.p1).normalized();
}

QPainterPath straight_line(const Shape &shape)
{
    QPainterPath path(shape.p0);
    path.lineTo(shape.p1);
    return path;
}

QPainterPath rounded_box(const Shape &shape)
{
    QPainterPath path;
    path.addRoundedRect(box(shape), shape.radius, shape.radius, Qt::AbsoluteSize);
    return path;
}

QPainterPath ellipse(const Shape &shape)
{
    QPainterPath path;
    path.addEllipse(box(shape));
    return path;
}

// The shaft ends where the head begins, so that its round cap stays hidden.
QPainterPath arrow_shaft(const Shape &shape)
{
    QPainterPath path(shape.p0);
    path.lineTo(arrow_head_points(shape.p1, arrow_angle(shape), shape.width)[0]);
    return path;
}

QPolygonF arrow_head(const Shape &shape)
{
    const auto head = arrow_head_points(shape.p1, arrow_angle(shape), shape.width);
    // The tip and the two corners make the triangle; the base point between them belongs to the
    // shaft.
    return QPolygonF({shape.p1, head[1], head[2]});
}

// The highlighter: its pen against the line width, and the opacity of its colour.
constexpr double HIGHLIGHTER_WIDTH_FACTOR = 4.0;
constexpr double HIGHLIGHTER_OPACITY = 0.4;

} // namespace

const ShapeKind &shape_kind(Tool tool)
{
    using Form = ShapeKind::Form;
    switch (tool) {
    case Tool::Freehand: {
        static const ShapeKind freehand{Form::Stroke};
        return freehand;
    }
    case Tool::Highlighter: {
        // A line width of 5 gives a pen of 20.
        static const ShapeKind highlighter{Form::Stroke, HIGHLIGHTER_WIDTH_FACTOR,
                                           HIGHLIGHTER_OPACITY, true};
        return highlighter;
    }
    case Tool::Line: {
        // The values go by position, so they must follow the order of the fields in `ShapeKind`.
        static const ShapeKind line{Form::Outline, 1.0, 1.0, false, straight_line};
        return line;
    }
    case Tool::Rect: {
        static const ShapeKind rect{Form::Outline, 1.0, 1.0, false, rounded_box};
        return rect;
    }
    case Tool::Circle: {
        static const ShapeKind circle{Form::Outline, 1.0, 1.0, false, ellipse};
        return circle;
    }
    case Tool::Arrow: {
        static const ShapeKind arrow{Form::Outline, 1.0, 1.0, false, arrow_shaft, arrow_head};
        return arrow;
    }
    case Tool::Text: {
        static const ShapeKind text{Form::Text};
        return text;
    }
    case Tool::Marker: {
        static const ShapeKind marker{Form::Marker};
        return marker;
    }
    case Tool::Laser:
        break;
    }
    // The default form is `Nothing` and both function pointers are null, so the form has to be
    // checked before `line` is called.
    static const ShapeKind nothing;
    return nothing;
}

QPointF start_point(const Shape &shape)
{
    const bool stroke = shape_kind(shape.type).form == ShapeKind::Form::Stroke;
    // A stroke without points falls back to `p0`.
    return stroke && !shape.points.isEmpty() ? shape.points.first() : shape.p0;
}

double arrow_angle(const Shape &shape)
{
    // `atan2` copes with a vertical arrow, and gives 0 when both points coincide.
    return std::atan2(shape.p1.y() - shape.p0.y(), shape.p1.x() - shape.p0.x());
}

std::array<QPointF, 3> arrow_head_points(const QPointF &tip, double angle, double width)
{
    // The minimum of 12 applies up to a width of 3.75. At width 3 the head is about 20.8 long and
    // 6 to each side, so with the tip at (100, 0) and angle 0 the base is near (79.2, 0) and the
    // corners are at y 6 and -6.
    const double base_head_len = std::max(12.0, width * 3.2);
    const double spread = M_PI / 6.0;
    const double length = base_head_len * std::cos(spread) * 2.0;
    const double half_width = base_head_len * std::sin(spread);
    const QPointF d(std::cos(angle), std::sin(angle));
    // A unit vector at right angles to `d`, so `half_width` is a true distance at every angle.
    const QPointF n(-std::sin(angle), std::cos(angle));
    const QPointF base = tip - length * d;
    return {base, base + half_width * n, base - half_width * n};
}
