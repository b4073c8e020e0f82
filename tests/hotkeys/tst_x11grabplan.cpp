// Which keys the X11 facility grabs in a keyboard mapping: small core keymaps
// that hold what matters of real layouts.

#include "hotkeys/x11grabplan.h"

#include <QtTest>

#include <map>

namespace {

// keycode -> its columns: first group without and with Shift, second group
// without and with Shift, AltGr levels.
using Keymap = std::map<uint8_t, std::vector<uint32_t>>;

// "+" is in column 1 of key 21, the Shift column, so it is expected as "21 shift". With a single
// group, columns 2 and 3 repeat columns 0 and 1.
const Keymap US = {
    {10, {'1', '!', '1', '!'}},
    {20, {'-', '_', '-', '_'}},
    {21, {'=', '+', '=', '+'}},
    {45, {'k', 'K', 'k', 'K'}},
};
// "+" is Shift+1; AltGr+1 gives "|".
const Keymap SWISS = {
    {10, {'1', '+', '1', '+', '|'}},
    {61, {'-', '_', '-', '_'}},
    {45, {'k', 'K', 'k', 'K'}},
};
// "+" has a key of its own, unshifted.
const Keymap GERMAN = {
    {10, {'1', '!', '1', '!'}},
    {35, {'+', '*', '+', '*', '~'}},
    {61, {'-', '_', '-', '_'}},
    {45, {'k', 'K', 'k', 'K'}},
};
// No Latin letters; the letter in the second group of a two-group layout.
const Keymap CYRILLIC = {
    {10, {'1', '!', '1', '!'}},
    {20, {'-', '_', '-', '_'}},
    {21, {'=', '+', '=', '+'}},
    {45, {0x6cc, 0x6ec, 0x6cc, 0x6ec}},
};
// "k" is in column 2, the second group without Shift, so key 45 is expected without "shift".
const Keymap CYRILLIC_AND_LATIN = {
    {10, {'1', '!', '1', '!'}},
    {20, {'-', '_', '-', '_'}},
    {21, {'=', '+', '=', '+'}},
    {45, {0x6cc, 0x6ec, 'k', 'K'}},
};
// "1" is the shifted sign of the minus key and has no key of its own;
// "-" only as an AltGr level does not count.
const Keymap ONE_ON_MINUS_KEY = {
    {20, {'-', '1', '-', '1'}},
    {21, {'=', '+', '=', '+'}},
    {45, {'k', 'K', 'k', 'K'}},
};
// Here "-" exists only in column 4, an AltGr level.
const Keymap MINUS_ONLY_WITH_ALTGR = {
    {10, {'1', '!', '1', '!', '-'}},
    {21, {'=', '+', '=', '+'}},
    {45, {'k', 'K', 'k', 'K'}},
};

// One line a grab ("ctrl+alt+plus: 10 shift") or refused chord ("ctrl+alt+1:
// error"), in chord order.
QStringList describe(const std::vector<X11Chord> &chords, const X11GrabPlan &plan)
{
    // Walks the chords and picks out the grabs belonging to each, so the order of grabs inside the
    // plan does not affect the comparison.
    QStringList lines;
    for (size_t i = 0; i < chords.size(); ++i) {
        for (const X11KeyGrab &grab : plan.grabs) {
            if (grab.chord != i)
                continue;
            // Bit 0 of an X modifier mask is Shift. Other modifiers of the grab are not shown, so
            // a wrong Control or Alt would go unnoticed here.
            const bool shift = grab.modifiers & 1;
            lines << QStringLiteral("%1: %2%3")
                         .arg(chords[i].combination)
                         .arg(grab.keycode)
                         .arg(shift ? " shift" : "");
        }
        // Errors are indexed like the chords. A chord with both a grab and an error would give two
        // lines and fail the comparison.
        if (plan.errors[i])
            lines << chords[i].combination + ": " + *plan.errors[i];
    }
    return lines;
}

} // namespace

// Lets a Keymap travel through the test table, which stores its cells as QVariant. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(Keymap)

class TstX11GrabPlan : public QObject
{
    Q_OBJECT

private slots:
    void grabs_data();
    void grabs();
    void parses_the_combinations_of_the_table();
};

void TstX11GrabPlan::grabs_data()
{
    QTest::addColumn<Keymap>("keymap");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("expected");

    // The usual order, with "1" after "-"; one row below reverses the two.
    const QStringList table = {"ctrl+alt+plus", "ctrl+alt+-", "ctrl+alt+k", "ctrl+alt+1"};
    QTest::newRow("US: plus is Shift and the equals key")
        << US << table
        << QStringList{"ctrl+alt+plus: 21 shift", "ctrl+alt+-: 20", "ctrl+alt+k: 45",
                       "ctrl+alt+1: 10"};
    // Key 10 carries both signs: "1" in column 0 and "+" in column 1. Both are grabbed, told apart
    // by Shift.
    QTest::newRow("Swiss: plus is Shift+1, and 1 stays slot 1")
        << SWISS << table
        << QStringList{"ctrl+alt+plus: 10 shift", "ctrl+alt+-: 61", "ctrl+alt+k: 45",
                       "ctrl+alt+1: 10"};
    // Key 35 has "+" in column 0, so the grab carries no Shift.
    QTest::newRow("German: plus without Shift on a key of its own")
        << GERMAN << table
        << QStringList{"ctrl+alt+plus: 35", "ctrl+alt+-: 61", "ctrl+alt+k: 45", "ctrl+alt+1: 10"};
    // Key 45 holds only Cyrillic keysyms, so "k" is reported as missing while the other three
    // chords are still grabbed.
    QTest::newRow("Cyrillic only: the letter is missing")
        << CYRILLIC << table
        << QStringList{"ctrl+alt+plus: 21 shift", "ctrl+alt+-: 20",
                       "ctrl+alt+k: Taste fehlt in der Tastaturbelegung", "ctrl+alt+1: 10"};
    QTest::newRow("letter of the second group counts, without Shift")
        << CYRILLIC_AND_LATIN << table
        << QStringList{"ctrl+alt+plus: 21 shift", "ctrl+alt+-: 20", "ctrl+alt+k: 45",
                       "ctrl+alt+1: 10"};
    // Key 20 has "-" in column 0 and "1" in column 1. Although "1" is asked for first, "-" gets
    // the key and the error for "1" names it, so the plan cannot simply serve chords in order.
    // Compare the Swiss row, where "+" and "1" share a key and both are kept.
    QTest::newRow("shared key: the unshifted minus wins over the earlier 1")
        << ONE_ON_MINUS_KEY
        << QStringList{"ctrl+alt+1", "ctrl+alt+plus", "ctrl+alt+-", "ctrl+alt+k"}
        << QStringList{"ctrl+alt+1: dieselbe Taste wie ctrl+alt+-", "ctrl+alt+plus: 21 shift",
                       "ctrl+alt+-: 20", "ctrl+alt+k: 45"};
    // The same keymap with "-" asked for first: the outcome must not depend on the order.
    QTest::newRow("shared key: the unshifted minus keeps it from the later 1")
        << ONE_ON_MINUS_KEY << table
        << QStringList{"ctrl+alt+plus: 21 shift", "ctrl+alt+-: 20", "ctrl+alt+k: 45",
                       "ctrl+alt+1: dieselbe Taste wie ctrl+alt+-"};
    // "-" is reported as missing although the keymap holds it, because column 4 does not count.
    QTest::newRow("AltGr levels are not grabbed")
        << MINUS_ONLY_WITH_ALTGR << table
        << QStringList{"ctrl+alt+plus: 21 shift", "ctrl+alt+-: Taste fehlt in der Tastaturbelegung",
                       "ctrl+alt+k: 45", "ctrl+alt+1: 10"};
}

void TstX11GrabPlan::grabs()
{
    QFETCH(Keymap, keymap);
    QFETCH(QStringList, order);
    QFETCH(QStringList, expected);

    std::vector<X11Chord> chords;
    // Dereferenced unchecked, so a row may only use combinations that parse_x11_chord() accepts.
    for (const QString &combination : order)
        chords.push_back(*parse_x11_chord(combination));
    // 8 to 255 is the range of keycodes X allows. The plan reads the mapping only through this
    // function, so no X server is needed.
    const X11GrabPlan plan =
        plan_key_grabs(chords, 8, 255, [&keymap](uint8_t keycode, int column) -> uint32_t {
            const auto key = keymap.find(keycode);
            // 0 means no symbol, as in X. It covers unlisted keys and columns past the end of a
            // short row: key 45 of US has four columns, so column 4 gives 0.
            if (key == keymap.end() || column >= int(key->second.size()))
                return 0;
            return key->second[size_t(column)];
        });
    QCOMPARE(describe(chords, plan), expected);
}

void TstX11GrabPlan::parses_the_combinations_of_the_table()
{
    const std::optional<X11Chord> plus = parse_x11_chord("ctrl+alt+plus");
    QVERIFY(plus);
    QCOMPARE(plus->keysym, uint32_t('+'));
    // 4 is the Control bit and 8 is Mod1, where Alt usually sits.
    QCOMPARE(plus->modifiers, uint16_t(4 | 8));
    QCOMPARE(parse_x11_chord("ctrl+alt+-")->keysym, uint32_t('-'));
    // An unknown key or modifier gives no chord at all, not one with the unknown part left out.
    QVERIFY(!parse_x11_chord("ctrl+alt+F1"));
    QVERIFY(!parse_x11_chord("super+alt+k"));
}

QTEST_GUILESS_MAIN(TstX11GrabPlan)
#include "tst_x11grabplan.moc"
