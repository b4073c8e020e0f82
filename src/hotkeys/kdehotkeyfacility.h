#pragma once

#include "hotkeys/hotkeyfacility.h"

#include <QHash>
#include <QStringList>
#include <QThread>

#include <memory>
#include <mutex>

class KdeShortcutListener;

// Global hotkeys on a Plasma Wayland session: the combinations are handed to
// the desktop's shortcut service (org.kde.kglobalaccel on the session bus),
// which fires them whichever window has the focus and keeps the keys from it.
// Presses arrive as bus signals on a thread of the facility's own.
class KdeHotkeyFacility : public HotkeyFacility
{
public:
    // The facility when this is a Wayland session whose bus has the shortcut
    // service; otherwise the null facility with the reason.
    static std::unique_ptr<HotkeyFacility> load(bool wayland_session);

    ~KdeHotkeyFacility() override;

    std::optional<QString> register_hotkey(const QString &combination, Repeat repeat,
                                           std::function<void()> callback) override;
    std::optional<HotkeyLoadFailure> unavailable() const override;
    bool fires_over_wayland_windows() const override;

    // Runs the callback of an action of this program's component.
    void pressed(const QString &component, const QString &action);

    // The service's key code of a combination such as "ctrl+alt+plus"; 0 when
    // it has a key the service cannot take.
    static int key_code(const QString &combination);

private:
    KdeHotkeyFacility();

    QThread thread;
    KdeShortcutListener *listener = nullptr;
    std::mutex callbacks_lock;
    QHash<QString, std::function<void()>> callbacks;
};
