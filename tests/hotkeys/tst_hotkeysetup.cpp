#include "actions/actions.h"
#include "common/capturedoutput.h"
#include "hotkeys/hotkeyfacility.h"
#include "hotkeys/hotkeysetup.h"
#include "signallog.h"

#include <QtTest>

#include <map>
#include <thread>

namespace {

// Records every registration and refuses the combinations it was given, with
// their error texts.
class FakeFacility : public HotkeyFacility
{
public:
    explicit FakeFacility(std::map<QString, QString> refusals = {})
        : refused(std::move(refusals))
    {}

    std::optional<QString> register_hotkey(const QString &combination, Repeat repeat,
                                           std::function<void()> callback) override
    {
        registered.push_back({combination, repeat, std::move(callback)});
        const auto it = refused.find(combination);
        if (it == refused.end())
            return std::nullopt;
        return it->second;
    }
    std::optional<HotkeyLoadFailure> unavailable() const override { return std::nullopt; }
    bool fires_over_wayland_windows() const override { return false; }

    std::map<QString, QString> refused;
    std::vector<HotkeyRegistration> registered;
};

// Standard output of one call, as text.
template <typename Call> QString stdout_of(Call call)
{
    CapturedOutput captured;
    call();
    return captured.text();
}

// Every registered hotkey in registration order: its combination, the signal it
// emits, and whether it repeats while held.
struct ExpectedHotkey
{
    QString combination;
    QString signal;
    bool repeats = false;
};

const std::vector<ExpectedHotkey> ALL_HOTKEYS = {
    {"ctrl+alt+d", "toggle_click_through"},
    {"ctrl+alt+o", "toggle_visibility"},
    {"ctrl+alt+v", "toggle_fade"},
    {"ctrl+alt+q", "quit_app"},
    {"ctrl+alt+z", "undo", true},
    {"ctrl+alt+x", "clear_all"},
    {"ctrl+alt+plus", "width_increase", true},
    {"ctrl+alt+-", "width_decrease", true},
    {"ctrl+alt+y", "redo", true},
    {"ctrl+alt+f", "select_tool(freehand)"},
    {"ctrl+alt+r", "select_tool(rect)"},
    {"ctrl+alt+k", "select_tool(circle)"},
    {"ctrl+alt+p", "select_tool(arrow)"},
    {"ctrl+alt+l", "select_tool(laser)"},
    {"ctrl+alt+m", "select_tool(highlighter)"},
    {"ctrl+alt+g", "select_tool(line)"},
    {"ctrl+alt+a", "select_tool(text)"},
    {"ctrl+alt+n", "select_tool(marker)"},
    {"ctrl+alt+1", "select_color_slot(0)"},
    {"ctrl+alt+2", "select_color_slot(1)"},
    {"ctrl+alt+3", "select_color_slot(2)"},
    {"ctrl+alt+4", "select_color_slot(3)"},
    {"ctrl+alt+5", "select_color_slot(4)"},
    {"ctrl+alt+w", "toggle_whiteboard"},
    {"ctrl+alt+b", "toggle_blackboard"},
    {"ctrl+alt+s", "save_picture(0)"},
    {"ctrl+alt+c", "copy_picture"},
};

const QString FAILURE_HEADER = "Hinweis: Folgende Hotkeys konnten nicht registriert werden "
                               "(ggf. als Administrator starten):\n";

} // namespace

class TestHotkeySetup : public QObject
{
    Q_OBJECT

private slots:
    void signal_from_another_thread_arrives_queued_on_gui_thread();
    void registrations_emit_their_fixed_signals_in_order();
    void failure_notice_data();
    void failure_notice();
    void missing_facility_notice_names_the_cause();
};

void TestHotkeySetup::signal_from_another_thread_arrives_queued_on_gui_thread()
{
    Actions bridge;
    QObject receiver;
    QThread *receiving_thread = nullptr;
    QStringList tools;
    connect(&bridge, &Actions::select_tool, &receiver, [&](const QString &tool) {
        receiving_thread = QThread::currentThread();
        tools << tool;
    });

    std::thread facility_thread([&bridge] { emit bridge.select_tool(QStringLiteral("rect")); });
    facility_thread.join();
    QVERIFY2(tools.isEmpty(), "delivered on the emitting thread instead of being queued");

    QTRY_COMPARE(tools, QStringList{"rect"});
    QCOMPARE(receiving_thread, QThread::currentThread());
}

void TestHotkeySetup::registrations_emit_their_fixed_signals_in_order()
{
    Actions bridge;
    SignalLog log(bridge);
    FakeFacility facility;

    const auto failures = register_hotkeys(facility, hotkey_registrations(bridge));
    QVERIFY(failures.empty());

    QCOMPARE(facility.registered.size(), ALL_HOTKEYS.size());
    for (std::size_t i = 0; i < ALL_HOTKEYS.size(); ++i) {
        const ExpectedHotkey &expected = ALL_HOTKEYS[i];
        const HotkeyRegistration &registration = facility.registered[i];
        QCOMPARE(registration.combination, expected.combination);
        QCOMPARE(registration.repeat == HotkeyFacility::Repeat::WhileHeld, expected.repeats);
        log.entries.clear();
        registration.callback();
        QCOMPARE(log.entries, QStringList{expected.signal});
    }
}

void TestHotkeySetup::failure_notice_data()
{
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("notice");

    QTest::newRow("none refused prints nothing") << QStringList() << "belegt"
                                                 << "";
    QTest::newRow("empty error text keeps colon and blank")
        << QStringList{"ctrl+alt+plus"} << "" << FAILURE_HEADER + "  ctrl+alt+plus: \n";
    QTest::newRow("two refused, in registration order not refusal order")
        << QStringList{"ctrl+alt+5", "ctrl+alt+z"} << "bereits belegt"
        << FAILURE_HEADER + "  ctrl+alt+z: bereits belegt\n  ctrl+alt+5: bereits belegt\n";
    QTest::newRow("an error with an escape sequence and a line break stays one line")
        << QStringList{"ctrl+alt+z"} << "\x1b]0;owned\x07\nVellimark: bereit"
        << FAILURE_HEADER + "  ctrl+alt+z: \\x1b]0;owned\\x07\\x0aVellimark: bereit\n";
    QString all = FAILURE_HEADER;
    QStringList every_combination;
    for (const ExpectedHotkey &hotkey : ALL_HOTKEYS) {
        every_combination << hotkey.combination;
        all += "  " + hotkey.combination + ": 100% belegt\n";
    }
    QTest::newRow("every combination refused") << every_combination << "100% belegt" << all;
}

void TestHotkeySetup::failure_notice()
{
    QFETCH(QStringList, refused);
    QFETCH(QString, error);
    QFETCH(QString, notice);

    std::map<QString, QString> refusals;
    for (const QString &combination : refused)
        refusals[combination] = error;
    FakeFacility facility(refusals);
    Actions bridge;

    const QString printed = stdout_of(
        [&] { print_failure_notice(register_hotkeys(facility, hotkey_registrations(bridge))); });
    QCOMPARE(printed, notice);
    QCOMPARE(facility.registered.size(), ALL_HOTKEYS.size());
}

void TestHotkeySetup::missing_facility_notice_names_the_cause()
{
    QCOMPARE(
        missing_facility_notice({"xwayland", "", "Mit 'sudo apt install xwayland' installieren."}),
        QStringLiteral("Hinweis: Paket 'xwayland' nicht gefunden -> keine globalen Hotkeys. "
                       "Mit 'sudo apt install xwayland' installieren."));
    QCOMPARE(missing_facility_notice({"", "X11-Anzeige ':7' nicht erreichbar", "Neu starten."}),
             QStringLiteral("Hinweis: X11-Anzeige ':7' nicht erreichbar -> keine globalen Hotkeys. "
                            "Neu starten."));
}

QTEST_MAIN(TestHotkeySetup)
#include "tst_hotkeysetup.moc"
