#pragma once

#include "hotkeys/hotkeyfacility.h"

// For a run without global hotkeys: registers nothing and says why.
class NullHotkeyFacility final : public HotkeyFacility
{
public:
    explicit NullHotkeyFacility(HotkeyLoadFailure reason);

    std::optional<HotkeyLoadFailure> unavailable() const override;
    std::optional<QString> register_hotkey(const QString &combination, Repeat repeat,
                                           std::function<void()> callback) override;
    bool fires_over_wayland_windows() const override;

private:
    const HotkeyLoadFailure reason;
};
