#pragma once

// The laser pointer: a trail of samples that fade within a moment and leave
// no shape.

#include "annotation/canvastool.h"

class LaserTool final : public CanvasTool
{
public:
    void press(Canvas &canvas, const ToolInput &input) override;
    void move(Canvas &canvas, const ToolInput &input) override;
    void release(Canvas &, const QPointF &) override {}
    bool drag_follows_start() const override { return false; }
};
