// The hotkey facility of a run without global hotkeys.

#include "hotkeys/nullhotkeyfacility.h"

NullHotkeyFacility::NullHotkeyFacility(HotkeyLoadFailure why)
    : reason(std::move(why))
{}

std::optional<HotkeyLoadFailure> NullHotkeyFacility::unavailable() const
{
    return reason;
}

// Drops the callback unused and answers every combination, well-formed or not, with the reason
// text of the load failure, so the caller gets a refusal.
std::optional<QString> NullHotkeyFacility::register_hotkey(const QString &, Repeat,
                                                           std::function<void()>)
{
    return reason.reason;
}

bool NullHotkeyFacility::fires_over_wayland_windows() const
{
    return false;
}
