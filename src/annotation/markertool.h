#pragma once

// A numbered step marker: it shows where the button goes down and stays
// there when it comes up, numbered one more than the highest marker drawn
// (MarkerShape::next_number). Undo, clear and expiry take markers out of the
// shapes, so the next one takes up their numbers again.

#include "annotation/canvastool.h"
#include "annotation/shape.h"

class MarkerTool final : public CanvasTool
{
public:
    void press(Canvas &canvas, const ToolInput &input) override;
    void move(Canvas &, const ToolInput &) override {}
    void release(Canvas &canvas, const QPointF &pos) override;

private:
    static Shape _marker(const Canvas &canvas);
};
