/*
 * Reads the session type from the environment and decides whether the user needs a notice about
 * limited hotkeys.
 */
#include "hotkeys/waylandsession.h"

#include "hotkeys/hotkeyfacility.h"

bool wayland_session()
{
    // Either variable is enough, so a session still counts when WAYLAND_DISPLAY is unset or empty.
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qgetenv("XDG_SESSION_TYPE") == "wayland";
}

std::optional<QString> wayland_hotkey_notice(const HotkeyFacility &facility, bool wayland)
{
    if (!wayland || facility.unavailable() || facility.fires_over_wayland_windows())
        return std::nullopt;
    return QStringLiteral(
        "Hinweis: Auf diesem Wayland-Desktop wirken die globalen Hotkeys nur, solange ein "
        "X11-Fenster den Fokus hat. Die Aktionen lassen sich über D-Bus an die Tastenkürzel "
        "des Desktops binden, siehe README, Abschnitt \"Wayland desktops and D-Bus\".");
}
