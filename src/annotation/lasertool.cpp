// The laser trail.

#include "annotation/lasertool.h"

#include "annotation/canvas.h"

// Press and move alike append a position stamped with the scheduler's clock, so even a motionless
// press leaves a sample.
void LaserTool::press(Canvas &canvas, const ToolInput &input)
{
    start_drag(canvas, input.pos);
    canvas.laser_trail.append({input.pos, canvas.scheduler.clock()});
}

void LaserTool::move(Canvas &canvas, const ToolInput &input)
{
    canvas.laser_trail.append({input.pos, canvas.scheduler.clock()});
    canvas.live_shape.reset();
}
