#pragma once

// A shape between the press and the release: rectangle, ellipse, arrow or
// line. It shows while the drag goes on; a drag of 3 pixels or less leaves
// nothing.

#include "annotation/canvastool.h"
#include "annotation/shape.h"

class TwoPointTool final : public CanvasTool
{
public:
    explicit TwoPointTool(Tool kind)
        : _kind(kind)
    {}

    void press(Canvas &canvas, const ToolInput &input) override;
    void move(Canvas &canvas, const ToolInput &input) override;
    void release(Canvas &canvas, const QPointF &pos) override;

private:
    Shape _shape(const Canvas &canvas, const QPointF &to) const;

    Tool _kind;
};
