#pragma once

// A stroke through every point the pointer passes: freehand or highlighter.
// A pen's pressure sets the width at each point. Shift held while drawing
// freehand draws a straight line instead.

#include "annotation/canvastool.h"
#include "annotation/twopointtool.h"

class StrokeTool final : public CanvasTool
{
public:
    explicit StrokeTool(Tool kind)
        : _kind(kind)
    {}

    void press(Canvas &canvas, const ToolInput &input) override;
    void move(Canvas &canvas, const ToolInput &input) override;
    void release(Canvas &canvas, const QPointF &pos) override;
    bool takes_pressure() const override { return true; }
    bool shows_stroke(const Canvas &canvas) const override;

private:
    bool _straight(const Canvas &canvas) const;

    Tool _kind;
    TwoPointTool _line{Tool::Line};
};
