// Placing step markers.

#include "annotation/markertool.h"

#include "annotation/canvas.h"
#include "annotation/markershape.h"

void MarkerTool::press(Canvas &canvas, const ToolInput &input)
{
    start_drag(canvas, input.pos);
    canvas.live_shape = _marker(canvas, input.pos);
}

void MarkerTool::move(Canvas &canvas, const ToolInput &input)
{
    canvas.live_shape = _marker(canvas, input.pos);
}

void MarkerTool::release(Canvas &canvas, const QPointF &pos)
{
    canvas.history.add(_marker(canvas, pos), canvas.scheduler.clock());
}

Shape MarkerTool::_marker(const Canvas &canvas, const QPointF &at)
{
    Shape marker;
    marker.type = Tool::Marker;
    marker.p0 = at;
    marker.p1 = at;
    marker.text = QString::number(MarkerShape::next_number(canvas.history.shapes));
    marker.color = canvas.current_color;
    marker.width = canvas.current_width;
    return marker;
}
