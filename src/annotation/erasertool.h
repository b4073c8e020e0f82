#pragma once

// A pen's eraser end: it takes away the shapes it touches, whatever the
// current tool; undo puts back what one stroke of it took.

#include "annotation/canvastool.h"

class EraserTool final : public CanvasTool
{
public:
    // How far from a shape's line the eraser takes it, in pixels.
    static constexpr double REACH = 8.0;

    void press(Canvas &canvas, const ToolInput &input) override;
    void move(Canvas &canvas, const ToolInput &input) override;
    void release(Canvas &canvas, const QPointF &pos) override;
    void cancel(Canvas &canvas) override;
};
