#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct HotkeyLoadFailure;

// The desktop's system-wide hotkey service, behind which each platform has
// its own implementation (X11 on Linux). A registration lasts for the life of
// the facility; callbacks run on the facility's own thread, never on the GUI
// thread.
class HotkeyFacility
{
public:
    struct Loaded;

    virtual ~HotkeyFacility() = default;

    // Tried once at program start, before the application object exists.
    static Loaded load();

    // Grabs a combination such as "ctrl+alt+plus" desktop-wide. Returns the
    // error text when this one combination cannot be registered (the text
    // may be empty), nothing on success.
    virtual std::optional<QString> register_hotkey(const QString &combination,
                                                   std::function<void()> callback) = 0;
};

// Why loading failed, for the notice on standard output: the package whose
// absence was the cause (empty when no package is missing), the reason in
// that case, and a short German instruction.
struct HotkeyLoadFailure
{
    QString package;
    QString reason;
    QString instruction;
};

struct HotkeyFacility::Loaded
{
    std::unique_ptr<HotkeyFacility> facility;
    HotkeyLoadFailure failure;
};
