#pragma once

#include <QString>

#include <functional>
#include <vector>

class HotkeyBridge;
class HotkeyFacility;
class Overlay;
struct HotkeyLoadFailure;

// Whether the global hotkey facility could be loaded. Fixed for the whole run
// by load_hotkey_facility().
extern bool HOTKEYS_AVAILABLE;

// Tries the hotkey facility once; called before the application object exists.
void load_hotkey_facility();

// Connects a new bridge to the overlay, the toolbar and the application and
// registers every combination, or prints why there are no global hotkeys.
void install_hotkeys(Overlay &overlay);

struct HotkeyRegistration
{
    QString combination;
    std::function<void()> callback;
};

struct HotkeyFailure
{
    QString combination;
    QString error;
};

void connect_hotkeys(HotkeyBridge *bridge, Overlay &overlay);

// All eighteen combinations in registration order, each with a callback that
// emits the bridge's signal with its fixed argument.
std::vector<HotkeyRegistration> hotkey_registrations(HotkeyBridge *bridge);

// Registers one by one and returns the refused ones in registration order.
std::vector<HotkeyFailure> register_hotkeys(HotkeyFacility &facility,
                                            const std::vector<HotkeyRegistration> &registrations);

// Prints the refused combinations on standard output; nothing when none was.
void print_failure_notice(const std::vector<HotkeyFailure> &failures);

QString missing_facility_notice(const HotkeyLoadFailure &failure);
