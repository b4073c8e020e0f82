#pragma once

// Which keys, with which modifiers, the X11 facility grabs for its
// combinations in a given keyboard mapping. A pure calculation over the core
// keyboard mapping, so that layouts can be tried without an X server.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A combination in X terms: the modifier mask it is pressed with (Shift,
// Control, Mod1 for Alt) and the keysym of its key.
struct X11Chord
{
    QString combination;
    uint16_t modifiers = 0;
    uint32_t keysym = 0;
};

// One passive grab: a keycode with a modifier mask (lock modifiers aside), and
// the index of the chord it belongs to.
struct X11KeyGrab
{
    uint8_t keycode = 0;
    uint16_t modifiers = 0;
    size_t chord = 0;

    bool operator==(const X11KeyGrab &other) const
    {
        return keycode == other.keycode && modifiers == other.modifiers && chord == other.chord;
    }
};

struct X11GrabPlan
{
    std::vector<X11KeyGrab> grabs;
    // One entry a chord: why it gets no grab at all, or nothing.
    std::vector<std::optional<QString>> errors;
};

// The keysym in a column of the core keyboard mapping (0 when there is none).
using KeysymAt = std::function<uint32_t(uint8_t keycode, int column)>;

// "ctrl+alt+plus" as a chord; nothing for a key the facility does not know.
std::optional<X11Chord> parse_x11_chord(const QString &combination);

// A chord's key is taken without Shift on every keycode that carries its
// keysym; the plus sign is taken with exactly the modifiers that give "+" on
// its keycode (Shift where "+" is the shifted sign, as on a digit key). When
// two chords need the same keycode and modifiers, the one whose keysym is
// unshifted there wins, and among equals the earlier one.
X11GrabPlan plan_key_grabs(const std::vector<X11Chord> &chords, uint8_t min_keycode,
                           uint8_t max_keycode, const KeysymAt &keysym_at);
