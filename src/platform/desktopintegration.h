// The seam between the overlay and the windowing system.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <functional>
#include <optional>

class CanvasView;
class QWidget;
struct ScreenLayout;

// What the overlay needs from the windowing system beyond plain Qt: limiting
// where its window takes pointer input, letting input pass through its
// drawing surface, knowing whether translucent windows are composited and
// showing only a part of the window where they are not, leaving the keyboard
// with the user's window, and following outputs that come and go. Each platform has an
// implementation of its own; the one for the running platform is chosen once at start
// (PlatformLoader). QtDesktop holds what the platforms share.
class DesktopIntegration
{
public:
    virtual ~DesktopIntegration() = default;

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
    // this integration lives; each caller's function is called. Platforms
    // without such a manager never call it.
    virtual void watch_compositor(std::function<void(bool running)> changed) = 0;

    // Calls `present` when a tray that docks windows (X11's XEmbed tray) is
    // there, and again each time one starts, for as long as this integration
    // lives; one caller. Platforms without such trays never call it.
    virtual void watch_tray(std::function<void()> present) = 0;

    // For a window that cannot be translucent (no compositing manager): it
    // shows only inside the region (window coordinates), the windows below
    // show everywhere else and get the pointer input there. No region: the
    // whole window shows. The window's native window must exist.
    virtual void set_visible_region(QWidget *window, std::optional<QRegion> region) = 0;

    // While on, the window gets every pointer event, also where it shows
    // nothing; the program's other windows get theirs as usual. For drawing
    // mode in a window limited to a visible region.
    virtual void set_pointer_capture(QWidget *window, bool capture) = 0;

    // Lets pointer input pass through a widget's pixels, or takes it again.
    // Where fully transparent pixels of a translucent window take input (X11,
    // Wayland), the widget is made transparent for mouse events; a platform
    // whose transparent pixels already pass input leaves the widget alone.
    virtual void set_pass_through(QWidget *widget, bool pass_through) = 0;

    // The overlay window's geometry in desktop coordinates: the whole
    // virtual desktop unless the platform limits a window to one output.
    virtual QRect window_area(const ScreenLayout &screens) const = 0;

    // Where the canvas lies in the overlay window, in window coordinates:
    // the whole window unless the window shows only a part of the canvas.
    virtual QRect canvas_area(const QWidget *window, const ScreenLayout &screens) const = 0;

    // Gives the window the keyboard while a text is typed on it, and gives the
    // keyboard back to whoever had it before (if the window still has it).
    // Everywhere else the overlay leaves the keyboard alone.
    virtual void take_keyboard(QWidget *window) = 0;
    virtual void return_keyboard(QWidget *window) = 0;

    // Called after each change of the screens, once the canvas has its new
    // place, where the window covers only a part of the desktop: the other
    // outputs' windows follow the outputs that come, go and move.
    virtual void follow_screens(const ScreenLayout &screens) = 0;

    // Called once the overlay window holds its canvas and toolbar, before its
    // first show.
    virtual void attach(QWidget &window, CanvasView &canvas, const ScreenLayout &screens) = 0;

    // Where a client may read back what the screens show (X11), a function
    // that does, safe to call on any thread; else none, and a picture holds
    // the canvas alone.
    virtual std::function<QImage()> screen_reader() const = 0;
};
