// The seam between the overlay and the windowing system.
#pragma once

#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// What the overlay needs from the windowing system beyond plain Qt: limiting
// where its window takes pointer input, letting input pass through its
// drawing surface, and knowing whether translucent windows are composited. Each platform has an
// implementation of its own; the one for the running platform is chosen once at start.
class DesktopIntegration
{
public:
    virtual ~DesktopIntegration() = default;

    // For the running Qt platform: X11 under "xcb", otherwise one that does nothing.
    static std::unique_ptr<DesktopIntegration> create();

    // Lets pointer input reach the top-level window only inside the region
    // (window coordinates, device-independent pixels); everywhere else it
    // falls through to the windows below. No region: the whole window takes
    // input. The window's native window must exist.
    virtual void set_input_region(QWidget *window, std::optional<QRect> region) = 0;

    // True when the platform is known to lack what draws translucent windows,
    // so that the overlay would darken the screen instead of showing it.
    virtual bool compositor_missing() const = 0;

    // From now on, calls `changed` with false each time the compositing
    // manager goes away and with true each time one starts, for as long as
    // this integration lives. Platforms without such a manager never call it.
    virtual void watch_compositor(std::function<void(bool running)> changed);

    // Lets pointer input pass through a widget's pixels, or takes it again.
    // Where fully transparent pixels of a translucent window take input (X11,
    // Wayland), the widget is made transparent for mouse events; a platform
    // whose transparent pixels already pass input leaves the widget alone.
    virtual void set_pass_through(QWidget *widget, bool pass_through);
};
