#pragma once

// The desktop's system-wide hotkey service as the program sees it: the
// interface each platform implements and the records of what went wrong.

#include "actions/refusedkeys.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Why there are no global hotkeys, for the notice on standard output: the
// package whose absence was the cause (empty when no package is missing), the
// reason in that case, and a short German instruction.
struct HotkeyLoadFailure
{
    QString package;
    QString reason;
    QString instruction;
};

Q_DECLARE_METATYPE(std::vector<HotkeyFailure>)

// Each platform has an implementation of its own (X11 on Linux) and a null one
// stands in where none can serve; the one for this run is chosen once at start
// (PlatformLoader), once the application object has opened its display, so
// that the keys are taken on the display the program's windows are on.
// A registration lasts for the life of the facility; callbacks run on the
// facility's own thread, never on the GUI thread.
class HotkeyFacility : public QObject
{
    Q_OBJECT

public:
    // Whether a combination held down acts again with each key repeat.
    enum class Repeat
    {
        OncePerPress,
        WhileHeld
    };

    HotkeyFacility() { qRegisterMetaType<std::vector<HotkeyFailure>>(); }

    // Why this run has no global hotkeys; nothing when combinations can be
    // registered.
    virtual std::optional<HotkeyLoadFailure> unavailable() const = 0;

    // Takes a combination such as "ctrl+alt+plus" desktop-wide. Returns the
    // error text when it cannot be taken now (the text may be empty), nothing
    // on success. The facility keeps every registration, also a refused one,
    // and takes it again when the keyboard changes.
    virtual std::optional<QString> register_hotkey(const QString &combination, Repeat repeat,
                                                   std::function<void()> callback) = 0;

    // Whether the combinations also fire while a native Wayland window has
    // the focus; X11 key grabs see only keys meant for X11 windows.
    virtual bool fires_over_wayland_windows() const = 0;

signals:
    // Registered combinations that worked and no longer do, for instance after
    // a keyboard mapping change. Emitted on the facility's thread, so receivers
    // on the GUI thread get it queued.
    void hotkeys_lost(const std::vector<HotkeyFailure> &lost);
};
