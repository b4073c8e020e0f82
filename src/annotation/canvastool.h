#pragma once

// A tool turns the pointer's press, moves and release into what the canvas
// holds: it acts on the canvas's fields (the drag under way, the shape under
// construction, the captured stroke, the laser trail, the shape history),
// and the canvas repaints what changed. The canvas asks the tool of the
// current tool name at each event, so a tool changed during a drag goes on
// with what the drag has so far.

#include "common/tools.h"

#include <QPointF>

#include <optional>

class Canvas;
class QKeyEvent;
class QString;

// One pointer event: where, and a pen's width where the pen reports pressure.
struct ToolInput
{
    QPointF pos;
    std::optional<float> pen_width;
};

class CanvasTool
{
public:
    virtual ~CanvasTool() = default;

    virtual void press(Canvas &canvas, const ToolInput &input) = 0;
    virtual void move(Canvas &canvas, const ToolInput &input) = 0;
    virtual void release(Canvas &canvas, const QPointF &pos) = 0;
    // The gesture ends without a release: the canvas went away beneath it.
    virtual void cancel(Canvas &) {}
    // A key, or characters composed from several keys, while the tool has
    // the keyboard; each says whether it changed what the canvas shows.
    virtual bool key(Canvas &, const QKeyEvent &) { return false; }
    virtual bool commit(Canvas &, const QString &) { return false; }

    // A pen's tip draws with this tool, its width following the pressure.
    virtual bool takes_pressure() const { return false; }
    // The captured stroke shows while the drag goes on.
    virtual bool shows_stroke(const Canvas &) const { return false; }
    // A drag under way goes with the monitor where it started; the laser's
    // follows only the pointer.
    virtual bool drag_follows_start() const { return true; }

protected:
    // Starts the drag: the press point and the last position.
    static void start_drag(Canvas &canvas, const QPointF &pos);
};

// The object of each tool of the table.
CanvasTool &canvas_tool(Tool tool);
