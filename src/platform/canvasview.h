#pragma once

#include <functional>

class QObject;
class QRegion;
class QWidget;

// What the platform layer needs of the canvas: the widget that paints it and
// takes its input, whether a text is being typed on it, and word of each
// area it repaints, for windows that show it on other outputs.
class CanvasView
{
public:
    virtual ~CanvasView() = default;

    virtual QWidget *surface() = 0;
    virtual bool typing() const = 0;
    // Calls `changed` with each area (canvas coordinates) the canvas asks to
    // repaint, for as long as `receiver` lives.
    virtual void watch_repaints(QObject *receiver,
                                std::function<void(const QRegion &)> changed) = 0;
};
