#pragma once

// What global hotkeys can do on a Wayland session, and the notice that says so.

#include <QString>

#include <optional>

class HotkeyFacility;

// True on a Wayland session, also when the program itself runs through XWayland.
bool wayland_session();

// The one-line notice for a Wayland session whose hotkeys only fire while an
// X11 window has the focus; nothing on X11 or when the facility fires over
// native windows too, or when there are no hotkeys at all.
std::optional<QString> wayland_hotkey_notice(const HotkeyFacility &facility, bool wayland);
