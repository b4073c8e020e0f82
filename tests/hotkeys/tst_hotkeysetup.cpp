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

const QStringList ALL_COMBINATIONS = {
    "ctrl+alt+d",    "ctrl+alt+o", "ctrl+alt+v", "ctrl+alt+q", "ctrl+alt+z", "ctrl+alt+x",
    "ctrl+alt+plus", "ctrl+alt+-", "ctrl+alt+y", "ctrl+alt+f", "ctrl+alt+r", "ctrl+alt+k",
    "ctrl+alt+p",    "ctrl+alt+l", "ctrl+alt+m", "ctrl+alt+g", "ctrl+alt+a", "ctrl+alt+n",
    "ctrl+alt+1",    "ctrl+alt+2", "ctrl+alt+3", "ctrl+alt+4", "ctrl+alt+5", "ctrl+alt+w",
    "ctrl+alt+b",    "ctrl+alt+s", "ctrl+alt+c",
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

    QStringList combinations, repeating;
    for (const HotkeyRegistration &registration : facility.registered) {
        combinations << registration.combination;
        if (registration.repeat == HotkeyFacility::Repeat::WhileHeld)
            repeating << registration.combination;
        registration.callback();
    }
    QCOMPARE(combinations, ALL_COMBINATIONS);
    QCOMPARE(repeating, QStringList({"ctrl+alt+z", "ctrl+alt+plus", "ctrl+alt+-", "ctrl+alt+y"}));
    QCOMPARE(log.entries, QStringList({"toggle_click_through",
                                       "toggle_visibility",
                                       "toggle_fade",
                                       "quit_app",
                                       "undo",
                                       "clear_all",
                                       "width_increase",
                                       "width_decrease",
                                       "redo",
                                       "select_tool(freehand)",
                                       "select_tool(rect)",
                                       "select_tool(circle)",
                                       "select_tool(arrow)",
                                       "select_tool(laser)",
                                       "select_tool(highlighter)",
                                       "select_tool(line)",
                                       "select_tool(text)",
                                       "select_tool(marker)",
                                       "select_color_slot(0)",
                                       "select_color_slot(1)",
                                       "select_color_slot(2)",
                                       "select_color_slot(3)",
                                       "select_color_slot(4)",
                                       "toggle_whiteboard",
                                       "toggle_blackboard",
                                       "save_picture(0)",
                                       "copy_picture"}));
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
    for (const QString &combination : ALL_COMBINATIONS)
        all += "  " + combination + ": 100% belegt\n";
    QTest::newRow("every combination refused") << ALL_COMBINATIONS << "100% belegt" << all;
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
    QCOMPARE(int(facility.registered.size()), ALL_COMBINATIONS.size());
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
