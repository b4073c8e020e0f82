#pragma once

#include "hotkeys/hotkeyfacility.h"

#include <memory>

class X11HotkeyWatcher;

// Global hotkeys on X11: passive key grabs on the root window of the display
// the application uses, watched by a thread of its own with its own
// connection to the X server.
class X11HotkeyFacility : public HotkeyFacility
{
public:
    // Connects to the X display and reads the keyboard mapping; on success
    // the watching thread is running. Otherwise the null facility with the
    // reason, which where a Wayland display is named may be a missing XWayland.
    static std::unique_ptr<HotkeyFacility> load(bool wayland_named);

    ~X11HotkeyFacility() override;

    std::optional<QString> register_hotkey(const QString &combination, Repeat repeat,
                                           std::function<void()> callback) override;
    std::optional<HotkeyLoadFailure> unavailable() const override;
    bool fires_over_wayland_windows() const override;

private:
    X11HotkeyFacility();

    std::unique_ptr<X11HotkeyWatcher> watcher;
};
