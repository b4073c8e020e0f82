// What the desktop integrations share: the behaviour Qt gives windows by itself.
#pragma once

#include "platform/desktopintegration.h"

// Each method does what a platform without anything of its own does: no
// compositing manager or tray to watch, a visible region and pointer capture
// left alone, the whole desktop for the window and the whole window for the
// canvas. A platform's integration derives from it and replaces what its
// windowing system does otherwise.
class QtDesktop : public DesktopIntegration
{
public:
    void watch_compositor(std::function<void(bool running)> changed) override;
    void watch_tray(std::function<void()> present) override;
    void set_visible_region(QWidget *window, std::optional<QRegion> region) override;
    void set_pointer_capture(QWidget *window, bool capture) override;
    void set_pass_through(QWidget *widget, bool pass_through) override;
    QRect window_area(const ScreenLayout &screens) const override;
    QRect canvas_area(const QWidget *window, const ScreenLayout &screens) const override;
    void take_keyboard(QWidget *window) override;
    void return_keyboard(QWidget *window) override;
    void follow_screens(const ScreenLayout &screens) override;
    void attach(QWidget &window, CanvasView &canvas, const ScreenLayout &screens) override;
    std::function<QImage()> screen_reader() const override;
};
