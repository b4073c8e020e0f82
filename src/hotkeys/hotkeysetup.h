#pragma once

// The hotkey set-up of the start: the registration list, the connections of
// the actions each combination triggers, and the notices about hotkeys that do not work.

#include "hotkeys/hotkeyfacility.h"

#include <QString>

#include <functional>
#include <vector>

#include <optional>

class Actions;

// Registers every combination with the facility, each acting through the
// actions, or prints why there are no global hotkeys; on a Wayland session
// also says when the keys fire only over X11 windows. The facility and the
// actions must outlive the event loop.
void install_hotkeys(Actions &actions, HotkeyFacility &facility, bool wayland_session);

struct HotkeyRegistration
{
    QString combination;
    HotkeyFacility::Repeat repeat;
    std::function<void()> callback;
};

// The combinations of the action table (key_bindings) in its order, as the
// facility takes them.
std::vector<HotkeyRegistration> hotkey_registrations(Actions &actions);

// Registers one by one and returns the refused ones in registration order.
std::vector<HotkeyFailure> register_hotkeys(HotkeyFacility &facility,
                                            const std::vector<HotkeyRegistration> &registrations);

QString missing_facility_notice(const HotkeyLoadFailure &failure);

// The one-line notice for a Wayland session whose hotkeys only fire while an
// X11 window has the focus; nothing on X11 or when the facility fires over
// native windows too, or when there are no hotkeys at all.
std::optional<QString> wayland_hotkey_notice(const HotkeyFacility &facility, bool wayland_session);
