// Placing step markers.

#include "annotation/markertool.h"

#include "annotation/canvas.h"
#include "annotation/markershape.h"

void MarkerTool::press(Canvas &canvas, const ToolInput &input)
{
    start_drag(canvas, input.pos);
    canvas.live_shape = _marker(canvas);
}

void MarkerTool::release(Canvas &canvas, const QPointF &)
{
    canvas.history.add(_marker(canvas), canvas.scheduler.clock());
}

// At the press point, which a move with a monitor carries along.
Shape MarkerTool::_marker(const Canvas &canvas)
{
    Shape marker;
    marker.type = Tool::Marker;
    marker.p0 = canvas.start_pos;
    marker.text = QString::number(MarkerShape::next_number(canvas.history.shapes));
    marker.color = canvas.current_color;
    marker.width = canvas.current_width;
    return marker;
}
