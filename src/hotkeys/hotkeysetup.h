#pragma once

// The hotkey set-up of the start: the registration list, the connections of
// the bridge's signals, and the notices about hotkeys that do not work.

#include "hotkeys/hotkeyfacility.h"

#include <QString>

#include <functional>
#include <vector>

class HotkeyBridge;
class Overlay;

// Connects a new bridge to the overlay, the toolbar and the application and
// registers every combination with the facility, or prints why there are no
// global hotkeys. The facility must outlive the event loop.
void install_hotkeys(Overlay &overlay, HotkeyFacility &facility);

struct HotkeyRegistration
{
    QString combination;
    HotkeyFacility::Repeat repeat;
    std::function<void()> callback;
};

void connect_hotkeys(HotkeyBridge *bridge, Overlay &overlay);

// All eighteen combinations in registration order, each with a callback that
// emits the bridge's signal with its fixed argument.
std::vector<HotkeyRegistration> hotkey_registrations(HotkeyBridge *bridge);

// Registers one by one and returns the refused ones in registration order.
std::vector<HotkeyFailure> register_hotkeys(HotkeyFacility &facility,
                                            const std::vector<HotkeyRegistration> &registrations);

// Prints the refused combinations on standard output; nothing when none was.
// Also serves for combinations lost while the program runs.
void print_failure_notice(const std::vector<HotkeyFailure> &failures);

QString missing_facility_notice(const HotkeyLoadFailure &failure);
