/*
 * Chooses how the instance is claimed and holds the steps the claims share. create() prefers the
 * session bus, then X11 where it is built in, and otherwise falls back to a claim that finds
 * nobody. defer_to_running() builds on the chosen claim's own answers.
 */
#include "ipc/instanceclaim.h"

#include "ipc/businstanceclaim.h"
#include "ipc/nullinstanceclaim.h"
#include "ipc/sessionbus.h"
#include "shell/overlay.h"

#ifdef VELLIMARK_X11_INSTANCE
#include "ipc/x11instanceclaim.h"
#endif

#include <QDBusConnection>
#include <QGuiApplication>

#include <iostream>

std::unique_ptr<InstanceClaim> InstanceClaim::create()
{
    if (SessionBus::available()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // A bus that was found may still refuse the connection; the next kind of claim is then
        // tried.
        if (bus.isConnected())
            return std::make_unique<BusInstanceClaim>(bus);
    }
#ifdef VELLIMARK_X11_INSTANCE
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<X11InstanceClaim>();
#endif
    return std::make_unique<NullInstanceClaim>();
}

bool InstanceClaim::defer_to_running()
{
    if (!already_running())
        return false;
    ask_running_to_show();
    std::cout << "Hinweis: Vellimark läuft bereits – das laufende Overlay wird angezeigt; "
                 "dieser zweite Start endet."
              << std::endl;
    return true;
}

void InstanceClaim::show_overlay(Overlay &overlay)
{
    // The overlay is shown through a toggle, which would hide one that is already visible.
    if (!overlay.isVisible())
        overlay.toggle_visibility();
}
