// Choosing the desktop integration for the running platform, and what every platform shares.
#include "platform/desktopintegration.h"

#include "platform/nulldesktop.h"
#include "platform/screenlayout.h"

#ifdef VELLIMARK_X11_DESKTOP
#include "platform/x11desktop.h"
#endif

#ifdef VELLIMARK_WAYLAND_DESKTOP
#include "platform/waylanddesktop.h"
#endif

#include <QWidget>
#include <QWindow>

// NullDesktop serves every platform without a branch compiled in: Platform::X11 gets it too when
// VELLIMARK_X11_DESKTOP is not defined.
std::unique_ptr<DesktopIntegration> DesktopIntegration::create(Platform platform)
{
#ifdef VELLIMARK_X11_DESKTOP
    if (platform == Platform::X11)
        return std::make_unique<X11Desktop>();
#endif
#ifdef VELLIMARK_WAYLAND_DESKTOP
    if (platform == Platform::LayerShell)
        return std::make_unique<WaylandDesktop>();
#endif
    (void)platform;
    return std::make_unique<NullDesktop>();
}

void DesktopIntegration::set_pass_through(QWidget *widget, bool pass_through)
{
    // The attribute covers the widget's children as well, so they get no mouse events either while
    // it is on.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, pass_through);
}

void DesktopIntegration::watch_compositor(std::function<void(bool)>) {}

void DesktopIntegration::watch_tray(std::function<void()>) {}

void DesktopIntegration::set_visible_region(QWidget *, std::optional<QRegion>) {}

void DesktopIntegration::set_pointer_capture(QWidget *, bool) {}

QRect DesktopIntegration::window_area(const ScreenLayout &screens) const
{
    return screens.virtual_desktop();
}

QRect DesktopIntegration::canvas_area(const QWidget *window, const ScreenLayout &) const
{
    // rect() starts at 0,0 wherever the window stands on the desktop, as window coordinates
    // require.
    return window->rect();
}

std::function<QImage()> DesktopIntegration::screen_reader() const
{
    // An empty function tests as false; callers must check it first, since calling it would throw
    // std::bad_function_call.
    return {};
}

void DesktopIntegration::attach(QWidget &, Canvas &, const ScreenLayout &) {}

void DesktopIntegration::follow_screens(const ScreenLayout &) {}

// The flag changes on the native window only: changing a shown widget's
// window flags would hide it.
void DesktopIntegration::take_keyboard(QWidget *window)
{
    // The handle is null until the native window exists, and then nothing happens. The flag has to
    // be cleared before the request, because Qt does not activate a window that still refuses the
    // focus.
    if (QWindow *handle = window->windowHandle()) {
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        handle->requestActivate();
    }
}

void DesktopIntegration::return_keyboard(QWidget *window)
{
    // Sets the flag that take_keyboard cleared, so the window declines the focus again.
    if (QWindow *handle = window->windowHandle())
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
}
