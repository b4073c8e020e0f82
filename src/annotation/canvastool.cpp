// The tool object of each tool.

#include "annotation/canvastool.h"

#include "annotation/canvas.h"
#include "annotation/lasertool.h"
#include "annotation/markertool.h"
#include "annotation/stroketool.h"
#include "annotation/texttool.h"
#include "annotation/twopointtool.h"

// Both positions begin at the press point, so a drag that has not moved yet has no extent. The
// captured points, the live shape and the laser trail are left as they are.
void CanvasTool::start_drag(Canvas &canvas, const QPointF &pos)
{
    canvas.drawing = true;
    canvas.start_pos = pos;
    canvas.last_pos = pos;
}

// Each object is built at its first use and lives until the program ends. Every canvas gets the
// same object, so what belongs to one drag is kept in the canvas's fields.
CanvasTool &canvas_tool(Tool tool)
{
    switch (tool) {
    case Tool::Freehand: {
        static StrokeTool freehand(Tool::Freehand);
        return freehand;
    }
    case Tool::Highlighter: {
        static StrokeTool highlighter(Tool::Highlighter);
        return highlighter;
    }
    case Tool::Rect: {
        static TwoPointTool rect(Tool::Rect);
        return rect;
    }
    case Tool::Circle: {
        static TwoPointTool circle(Tool::Circle);
        return circle;
    }
    case Tool::Arrow: {
        static TwoPointTool arrow(Tool::Arrow);
        return arrow;
    }
    case Tool::Line: {
        static TwoPointTool line(Tool::Line);
        return line;
    }
    case Tool::Laser: {
        static LaserTool laser;
        return laser;
    }
    case Tool::Marker: {
        static MarkerTool marker;
        return marker;
    }
    // Text leaves the switch for the return below it, which also answers for a value outside the
    // enumeration.
    case Tool::Text:
        break;
    }
    static TextTool text;
    return text;
}
