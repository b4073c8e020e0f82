#pragma once

// What each kind of shape is made of. One switch over the tools gives every
// kind its description; drawing, bounds, the hit test, the ink region and
// moves with a monitor are all worked out from it, so a kind added to the
// tool table is refused by the compiler until it has one.

#include "annotation/shape.h"

#include <QPainterPath>
#include <QPolygonF>

#include <array>

struct ShapeKind
{
    enum class Form
    {
        // `points`, drawn with a pen of `pen_factor` times the line width in
        // the colour at `opacity`; a `band` is one path that covers each
        // pixel once, otherwise segments whose round caps overlap at joints.
        Stroke,
        // `line(shape)` stroked with the pen, and `filled(shape)` filled with
        // the colour.
        Outline,
        // `text` with its top-left corner at `p0`.
        Text,
        // A disc centred on `p0` with the number in `text` (MarkerShape).
        Marker,
        // Leaves no shape.
        Nothing
    };
    Form form = Form::Nothing;
    double pen_factor = 1.0;
    double opacity = 1.0;
    bool band = false;
    QPainterPath (*line)(const Shape &) = nullptr;
    QPolygonF (*filled)(const Shape &) = nullptr;
};

const ShapeKind &shape_kind(Tool tool);

// Where a shape was started: the point a move with a monitor goes by.
QPointF start_point(const Shape &shape);

// The direction of an arrow, from its tail to its tip, in radians.
double arrow_angle(const Shape &shape);
// Base point, first and second base corner of the head of an arrow whose
// shaft has this width.
std::array<QPointF, 3> arrow_head_points(const QPointF &tip, double angle, double width);
