// The choice of the hotkey facility for this run.

#include "hotkeys/hotkeyfacility.h"

#include "hotkeys/nullhotkeyfacility.h"

#ifdef VELLIMARK_X11_HOTKEYS
#include "hotkeys/x11hotkeyfacility.h"
#endif
#ifdef VELLIMARK_KDE_HOTKEYS
#include "hotkeys/kdehotkeyfacility.h"
#endif

HotkeyFacility::HotkeyFacility()
{
    qRegisterMetaType<std::vector<HotkeyFailure>>();
}

std::unique_ptr<HotkeyFacility> HotkeyFacility::create(const PlatformChoice &platform)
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
    if (!facility)
        facility = std::make_unique<NullHotkeyFacility>(HotkeyLoadFailure{
            QString(), QStringLiteral("Keine Hotkey-Schnittstelle für dieses System"),
            QStringLiteral("Globale Hotkeys gibt es hier nicht.")});
    return facility;
}

std::optional<HotkeyLoadFailure> HotkeyFacility::unavailable() const
{
    return std::nullopt;
}

bool HotkeyFacility::fires_over_wayland_windows() const
{
    return false;
}
