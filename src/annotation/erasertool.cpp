// Erasing with a pen's other end.

#include "annotation/erasertool.h"

#include "annotation/canvas.h"

namespace {

void erase_at(Canvas &canvas, const QPointF &pos)
{
    // The history takes the shapes and returns the area to repaint, which is empty when the eraser
    // touched nothing.
    const QRegion region = canvas.history.erase_at(pos, EraserTool::REACH);
    if (!region.isEmpty())
        canvas.update(region);
}

} // namespace

void EraserTool::press(Canvas &canvas, const ToolInput &input)
{
    // Begun before the first erase, so that a shape taken by the press itself belongs to this
    // stroke's removal.
    canvas.history.begin_erasure(canvas.scheduler.clock());
    erase_at(canvas, input.pos);
}

void EraserTool::move(Canvas &canvas, const ToolInput &input)
{
    erase_at(canvas, input.pos);
}

void EraserTool::release(Canvas &canvas, const QPointF &)
{
    canvas.history.end_erasure();
}

void EraserTool::cancel(Canvas &canvas)
{
    canvas.history.end_erasure();
}
