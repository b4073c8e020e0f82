// Shapes between two points.

#include "annotation/twopointtool.h"

#include "annotation/canvas.h"

#include <cmath>

namespace {

// The longest drag, in pixels, that leaves no shape: a click is no shape.
constexpr double SMALLEST_DRAG = 3.0;

} // namespace

void TwoPointTool::press(Canvas &canvas, const ToolInput &input)
{
    start_drag(canvas, input.pos);
}

void TwoPointTool::move(Canvas &canvas, const ToolInput &input)
{
    canvas.live_shape = _shape(canvas, input.pos);
}

void TwoPointTool::release(Canvas &canvas, const QPointF &pos)
{
    const QPointF d = pos - canvas.start_pos;
    if (std::hypot(d.x(), d.y()) > SMALLEST_DRAG)
        canvas.history.add(_shape(canvas, pos), canvas.scheduler.clock());
}

Shape TwoPointTool::_shape(const Canvas &canvas, const QPointF &to) const
{
    Shape shape;
    shape.type = _kind;
    shape.p0 = canvas.start_pos;
    shape.p1 = to;
    shape.color = canvas.current_color;
    shape.width = canvas.current_width;
    shape.radius = canvas.current_radius;
    return shape;
}
