// Choosing the desktop integration for the running platform, and what every platform shares.
#include "shell/desktopintegration.h"

#include "shell/nulldesktop.h"
#include "shell/screenlayout.h"

#ifdef VELLIMARK_X11_DESKTOP
#include "shell/x11desktop.h"
#endif

#ifdef VELLIMARK_WAYLAND_DESKTOP
#include "wayland/overlayplatform.h"
#include "wayland/waylanddesktop.h"
#endif

#include <QGuiApplication>
#include <QWidget>

// The build decides which integrations exist, the running Qt platform which of them is used.
std::unique_ptr<DesktopIntegration> DesktopIntegration::create()
{
#ifdef VELLIMARK_X11_DESKTOP
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<X11Desktop>();
#endif
#ifdef VELLIMARK_WAYLAND_DESKTOP
    // The platform name alone is not enough: a Wayland session without the layer shell gets the
    // NullDesktop. The variable is read here, so create() has to run while it is still set.
    if (QGuiApplication::platformName() == QLatin1String("wayland") &&
        qgetenv(SHELL_INTEGRATION_VARIABLE) == LAYER_SHELL_INTEGRATION)
        return std::make_unique<WaylandDesktop>();
#endif
    return std::make_unique<NullDesktop>();
}

void DesktopIntegration::set_pass_through(QWidget *widget, bool pass_through)
{
    // Qt then passes mouse events to whatever lies beneath the widget, and its children are
    // skipped too.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, pass_through);
}

// By default the callback is dropped, so it is never called.
void DesktopIntegration::watch_compositor(std::function<void(bool)>) {}

QRect DesktopIntegration::window_area(const ScreenLayout &screens) const
{
    return screens.virtual_desktop();
}

QRect DesktopIntegration::canvas_area(const QWidget *window, const ScreenLayout &) const
{
    // The canvas fills the window; rect() is in window coordinates and starts at 0, 0.
    return window->rect();
}

void DesktopIntegration::attach(Overlay &) {}
