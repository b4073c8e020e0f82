#include "platform/platformloader.h"

#include "hotkeys/nullhotkeyfacility.h"
#include "ipc/businstanceclaim.h"
#include "ipc/jointinstanceclaim.h"
#include "ipc/nullinstanceclaim.h"
#include "ipc/sessionbus.h"
#include "platform/nulldesktop.h"

#ifdef VELLIMARK_X11_DESKTOP
#include "platform/x11desktop.h"
#endif
#ifdef VELLIMARK_WAYLAND_DESKTOP
#include "platform/waylanddesktop.h"
#endif
#ifdef VELLIMARK_X11_HOTKEYS
#include "hotkeys/x11hotkeyfacility.h"
#endif
#ifdef VELLIMARK_KDE_HOTKEYS
#include "hotkeys/kdehotkeyfacility.h"
#endif
#ifdef VELLIMARK_X11_INSTANCE
#include "ipc/x11instanceclaim.h"
#endif

#include <QDBusConnection>

#include <vector>

namespace PlatformLoader {

std::unique_ptr<DesktopIntegration> desktop_integration(Platform platform)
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

std::unique_ptr<HotkeyFacility> hotkey_facility(const PlatformChoice &platform)
{
    // The facilities of this build are tried in turn: the first that can serve
    // keeps the whole run; when none can, the last one tried says why.
    std::unique_ptr<HotkeyFacility> facility;
    const auto try_next = [&facility, &platform](auto load) {
        if (!facility || facility->unavailable())
            facility = load(platform);
    };
    // On a Plasma Wayland session the desktop's shortcut service serves, so
    // that the keys also fire over native windows; X11 grabs everywhere else.
#ifdef VELLIMARK_KDE_HOTKEYS
    try_next([](const PlatformChoice &choice) {
        return KdeHotkeyFacility::load(choice.wayland_session);
    });
#endif
#ifdef VELLIMARK_X11_HOTKEYS
    try_next(
        [](const PlatformChoice &choice) { return X11HotkeyFacility::load(choice.wayland_named); });
#endif
    (void)try_next;
    if (!facility)
        facility = std::make_unique<NullHotkeyFacility>(HotkeyLoadFailure{
            QString(), QStringLiteral("Keine Hotkey-Schnittstelle für dieses System"),
            QStringLiteral("Globale Hotkeys gibt es hier nicht.")});
    return facility;
}

// The bus name and the X11 display are both claimed: two copies on one
// display with different buses, or one with a bus and one without, still
// find each other.
std::unique_ptr<InstanceClaim> instance_claim(Platform platform)
{
    std::vector<std::unique_ptr<InstanceClaim>> claims;
    if (SessionBus::available()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected())
            claims.push_back(std::make_unique<BusInstanceClaim>(bus));
    }
#ifdef VELLIMARK_X11_INSTANCE
    if (platform == Platform::X11)
        claims.push_back(std::make_unique<X11InstanceClaim>());
#endif
    (void)platform;
    if (claims.empty())
        return std::make_unique<NullInstanceClaim>();
    if (claims.size() == 1)
        return std::move(claims.front());
    return std::make_unique<JointInstanceClaim>(std::move(claims));
}

} // namespace PlatformLoader
