// Choosing the desktop integration for the running platform, and what every platform shares.
#include "shell/desktopintegration.h"

#include "shell/nulldesktop.h"

#ifdef VELLIMARK_X11_DESKTOP
#include "shell/x11desktop.h"
#endif

#include <QGuiApplication>
#include <QWidget>

std::unique_ptr<DesktopIntegration> DesktopIntegration::create()
{
#ifdef VELLIMARK_X11_DESKTOP
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<X11Desktop>();
#endif
    return std::make_unique<NullDesktop>();
}

void DesktopIntegration::set_pass_through(QWidget *widget, bool pass_through)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, pass_through);
}

void DesktopIntegration::watch_compositor(std::function<void(bool)>) {}
