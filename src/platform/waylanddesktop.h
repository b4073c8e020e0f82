#pragma once

#include "platform/qtdesktop.h"

#include <QObject>

#include <memory>
#include <vector>

class OutputView;
class QScreen;
class WindowLayering;

// Wayland compositors with the layer shell: the overlay window becomes a
// layer surface over the primary output and holds the canvas (placed so that
// canvas coordinates stay those of the whole desktop) and the toolbar; every
// other output gets a view onto the same canvas. The input region of each
// surface does what the input shape does on X11: in click-through mode only
// the toolbar takes the pointer, in drawing mode everything does. Outputs
// that come, go or move while the program runs get, lose or renew their view.
class WaylandDesktop : public QObject, public QtDesktop
{
    Q_OBJECT

public:
    WaylandDesktop();
    ~WaylandDesktop() override;

    void set_input_region(QWidget *window, std::optional<QRect> region) override;
    bool compositor_missing() const override;
    QRect window_area(const ScreenLayout &screens) const override;
    QRect canvas_area(const QWidget *window, const ScreenLayout &screens) const override;
    void attach(QWidget &window, CanvasView &canvas, const ScreenLayout &screens) override;
    void follow_screens(const ScreenLayout &screens) override;
    void take_keyboard(QWidget *window) override;
    void return_keyboard(QWidget *window) override;

    std::vector<std::unique_ptr<OutputView>> views;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool _holds_keyboard(const QWidget *window) const;
    // A view over the output, showing the canvas from this offset on.
    void _add_view(QScreen *screen, const QPoint &offset);

    QWidget *_overlay = nullptr;
    CanvasView *_canvas = nullptr;
    WindowLayering *_layering = nullptr;
    // The output of each view, by name, in the order of `views`.
    std::vector<QString> _view_outputs;
    // The input region last set: the other outputs take none while there is one.
    bool _passing_through = false;
};
