// Hotkeys on Wayland sessions: the key codes handed to Plasma's shortcut
// service, and when the notice about X11-only hotkeys is printed.
#include "hotkeys/hotkeyfacility.h"
#include "hotkeys/hotkeysetup.h"
#include "hotkeys/kdehotkeyfacility.h"
#include "hotkeys/nullhotkeyfacility.h"

#include <QtTest>

namespace {

struct GrabbingFacility : HotkeyFacility
{
    explicit GrabbingFacility(bool fires_over_wayland)
        : over_wayland(fires_over_wayland)
    {}
    std::optional<QString> register_hotkey(const QString &, Repeat, std::function<void()>) override
    {
        return std::nullopt;
    }
    std::optional<HotkeyLoadFailure> unavailable() const override { return std::nullopt; }
    bool fires_over_wayland_windows() const override { return over_wayland; }
    const bool over_wayland;
};

} // namespace

class TestWaylandHotkeys : public QObject
{
    Q_OBJECT

private slots:
    void key_codes_data();
    void key_codes();
    void notice_only_where_hotkeys_miss_native_windows();
};

void TestWaylandHotkeys::key_codes_data()
{
    QTest::addColumn<QString>("combination");
    QTest::addColumn<int>("code");
    const int ctrl_alt = Qt::CTRL | Qt::ALT;
    QTest::newRow("letter") << "ctrl+alt+r" << (ctrl_alt | Qt::Key_R);
    QTest::newRow("digit") << "ctrl+alt+3" << (ctrl_alt | Qt::Key_3);
    QTest::newRow("plus word") << "ctrl+alt+plus" << (ctrl_alt | Qt::Key_Plus);
    QTest::newRow("minus sign") << "ctrl+alt+-" << (ctrl_alt | Qt::Key_Minus);
    QTest::newRow("shift") << "ctrl+shift+a" << (int(Qt::CTRL | Qt::SHIFT) | Qt::Key_A);
    QTest::newRow("unknown modifier") << "meta+alt+r" << 0;
    QTest::newRow("unknown key") << "ctrl+alt+f5" << 0;
}

void TestWaylandHotkeys::key_codes()
{
    QFETCH(QString, combination);
    QFETCH(int, code);
    QCOMPARE(KdeHotkeyFacility::key_code(combination), code);
}

void TestWaylandHotkeys::notice_only_where_hotkeys_miss_native_windows()
{
    const GrabbingFacility x11_grabs(false);
    const GrabbingFacility desktop_service(true);
    const NullHotkeyFacility none(HotkeyLoadFailure{"x", "y", "z"});
    const std::optional<QString> notice = wayland_hotkey_notice(x11_grabs, true);
    QVERIFY(notice);
    QVERIFY(notice->startsWith("Hinweis: "));
    QVERIFY(!notice->contains('\n'));
    QVERIFY(notice->contains("docs/hotkeys-and-dbus.md, Abschnitt \"Wayland desktops and D-Bus\""));
    QVERIFY(!wayland_hotkey_notice(x11_grabs, false));
    QVERIFY(!wayland_hotkey_notice(desktop_service, true));
    QVERIFY(!wayland_hotkey_notice(none, true));
}

// Runs with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestWaylandHotkeys)
#include "tst_waylandhotkeys.moc"
