// Freehand and highlighter strokes.

#include "annotation/stroketool.h"

#include "annotation/canvas.h"

// Gathers the pointer's path in the canvas's point and width lists and turns it into one history
// shape on release. While `_straight` holds, moves and the release go to `_line` instead, which
// measures from the start that the press here has set. The mode is asked anew at each event, so
// Shift may change mid-drag.
void StrokeTool::press(Canvas &canvas, const ToolInput &input)
{
    start_drag(canvas, input.pos);
    canvas.freehand_points = {input.pos};
    canvas.freehand_widths.clear();
    if (input.pen_width)
        canvas.freehand_widths.append(*input.pen_width);
}

// The points are captured with Shift held too, so that letting go of it
// goes on with the stroke.
void StrokeTool::move(Canvas &canvas, const ToolInput &input)
{
    canvas.freehand_points.append(input.pos);
    // Widths stay empty if the press brought none; otherwise a move without one repeats the last,
    // keeping one width per point.
    if (!canvas.freehand_widths.isEmpty())
        canvas.freehand_widths.append(input.pen_width.value_or(canvas.freehand_widths.last()));
    if (_straight(canvas))
        _line.move(canvas, input);
    else
        canvas.live_shape.reset();
}

void StrokeTool::release(Canvas &canvas, const QPointF &pos)
{
    if (_straight(canvas)) {
        _line.release(canvas, pos);
        return;
    }
    if (canvas.freehand_points.isEmpty())
        return;
    Shape stroke;
    stroke.type = _kind;
    stroke.points = canvas.freehand_points;
    stroke.widths = canvas.freehand_widths;
    stroke.color = canvas.current_color;
    stroke.width = canvas.current_width;
    canvas.history.add(stroke, canvas.scheduler.clock());
}

bool StrokeTool::shows_stroke(const Canvas &canvas) const
{
    return !_straight(canvas);
}

bool StrokeTool::_straight(const Canvas &canvas) const
{
    return _kind == Tool::Freehand && canvas.shift_held;
}
