// Resolving combinations to key grabs in a keyboard mapping.

#include "hotkeys/x11grabplan.h"

#include <QStringList>

#include <xcb/xcb.h>

#include <map>
#include <utility>

namespace {

constexpr uint32_t PLUS = '+';

// Columns 0 and 1 of the core mapping are the first group without and with
// Shift, 2 and 3 the second group; the columns after them need further
// modifiers (AltGr) and are left alone.
constexpr int GROUP_COLUMNS = 4;

// Keysyms of Latin-1 characters equal their code points.
uint32_t keysym_of(const QString &key)
{
    if (key == QLatin1String("plus"))
        return PLUS;
    // An empty last part, as in "ctrl+", ends here too.
    if (key.size() != 1)
        return XCB_NO_SYMBOL;
    const char c = key.at(0).toLatin1();
    // Upper-case letters are refused. A character outside Latin-1 becomes 0 in toLatin1() and so
    // fails every range.
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')
        return static_cast<uint32_t>(c);
    return XCB_NO_SYMBOL;
}

struct Claim
{
    size_t chord;
    bool unshifted;
};

} // namespace

std::optional<X11Chord> parse_x11_chord(const QString &combination)
{
    const QStringList keys = combination.split(QLatin1Char('+'));
    X11Chord chord;
    chord.combination = combination;
    // The loop stops before the last part, which is the key. One unknown word in front of it
    // refuses the whole combination.
    for (int i = 0; i + 1 < keys.size(); ++i) {
        if (keys[i] == QLatin1String("ctrl"))
            chord.modifiers |= XCB_MOD_MASK_CONTROL;
        else if (keys[i] == QLatin1String("alt"))
            chord.modifiers |= XCB_MOD_MASK_1;
        else if (keys[i] == QLatin1String("shift"))
            chord.modifiers |= XCB_MOD_MASK_SHIFT;
        else
            return std::nullopt;
    }
    chord.keysym = keysym_of(keys.last());
    if (chord.keysym == XCB_NO_SYMBOL)
        return std::nullopt;
    return chord;
}

X11GrabPlan plan_key_grabs(const std::vector<X11Chord> &chords, uint8_t min_keycode,
                           uint8_t max_keycode, const KeysymAt &keysym_at)
{
    // Keyed by keycode and modifiers, so each key has one owner at most and the resulting grabs
    // come out sorted by that pair.
    std::map<std::pair<uint8_t, uint16_t>, Claim> claims;
    std::vector<bool> on_keyboard(chords.size(), false);
    std::vector<std::optional<size_t>> beaten_by(chords.size());
    for (size_t i = 0; i < chords.size(); ++i) {
        const X11Chord &chord = chords[i];
        // The counter is an int because max_keycode can be 255: a uint8_t would wrap to 0 and the
        // loop would never end.
        for (int keycode = min_keycode; keycode <= max_keycode; ++keycode) {
            for (int column = 0; column < GROUP_COLUMNS; ++column) {
                if (keysym_at(uint8_t(keycode), column) != chord.keysym)
                    continue;
                on_keyboard[i] = true;
                const bool unshifted = column % 2 == 0;
                // With "+" in column 1, as on the "=" key of a US layout, ctrl+alt+plus is grabbed
                // as Control, Mod1 and Shift; in column 0 Shift stays out. Other keysyms never add
                // Shift, even when found in a shifted column.
                const uint16_t shift = chord.keysym == PLUS && !unshifted ? XCB_MOD_MASK_SHIFT : 0;
                const auto key =
                    std::make_pair(uint8_t(keycode), uint16_t(chord.modifiers | shift));
                // try_emplace leaves an existing claim untouched, so the branches below decide
                // between its holder and chord i.
                const auto [held, fresh] = claims.try_emplace(key, Claim{i, unshifted});
                Claim &claim = held->second;
                // A chord may meet its own claim again, for example in columns 1 and 2 of one key.
                // One unshifted find is enough to make the claim unshifted.
                if (fresh || claim.chord == i) {
                    claim.unshifted = claim.unshifted || unshifted;
                } else if (unshifted && !claim.unshifted) {
                    // Where "6" is the shifted sign of the "-" key, an earlier ctrl+alt+6 loses
                    // that key to ctrl+alt+-, but keeps its claims on other keycodes.
                    beaten_by[claim.chord] = i;
                    claim = {i, true};
                } else {
                    beaten_by[i] = claim.chord;
                }
            }
        }
    }

    X11GrabPlan plan;
    std::vector<bool> grabbed(chords.size(), false);
    for (const auto &[key, claim] : claims) {
        plan.grabs.push_back({key.first, key.second, claim.chord});
        grabbed[claim.chord] = true;
    }
    // A loss counts as an error only when no claim is left. A chord that is on the keyboard but
    // owns nothing has lost every claim, so its beaten_by is set.
    for (size_t i = 0; i < chords.size(); ++i) {
        if (grabbed[i])
            plan.errors.emplace_back();
        else if (!on_keyboard[i])
            plan.errors.emplace_back(QStringLiteral("Taste fehlt in der Tastaturbelegung"));
        else
            plan.errors.emplace_back(
                QStringLiteral("dieselbe Taste wie %1").arg(chords[*beaten_by[i]].combination));
    }
    return plan;
}
