// The desktop shell's interface: the hotkeys as the shell grabs them and
// their presses acting as the keys do, refused grabs listed, and the
// overlay's window and click-through area followed; only the shell may call.
#include "../hotkeys/signallog.h"
#include "actions/actions.h"
#include "common/capturedoutput.h"
#include "hotkeys/hotkeysetup.h"
#include "ipc/busservice.h"
#include "ipc/gnomeextensioncheck.h"
#include "ipc/shelladaptor.h"
#include "privatebus.h"

#include <QtTest>

namespace {

const QString SHELL_INTERFACE = QStringLiteral("org.vellimark.Vellimark.Shell");

} // namespace

// The service sits on one connection of a private bus and is called from two others: one owns the
// GNOME Shell name and counts as the shell, the other does not and has to be refused.
class TestShellAdaptor : public QObject
{
    Q_OBJECT

public slots:
    // Receives the signal from the bus, so it has to be a slot, but not a private one, as Qt Test
    // looks for its tests among those. The bool is written as 0 or 1, giving entries such as "5 1
    // 30,20 300x40".
    void overlay_changed(quint64 window, bool click_through, int x, int y, int width, int height)
    {
        changes << QStringLiteral("%1 %2 %3,%4 %5x%6")
                       .arg(window)
                       .arg(click_through)
                       .arg(x)
                       .arg(y)
                       .arg(width)
                       .arg(height);
    }

private slots:
    void initTestCase();
    void accelerators_data();
    void accelerators();
    void shortcuts_list_every_combination();
    void activate_acts_as_the_hotkey_data();
    void activate_acts_as_the_hotkey();
    void refused_combinations_are_listed();
    void follows_the_overlay();
    void other_clients_are_refused_data();
    void other_clients_are_refused();
    void extension_notice_data();
    void extension_notice();

private:
    // Without a connected caller, as in the default, the call is made as the shell.
    QDBusMessage call(const QString &method, const QVariantList &args = {},
                      const QDBusConnection &caller = QDBusConnection(QString()));

    PrivateBus bus;
    QDBusConnection client{QString()}; // the shell
    QDBusConnection stranger{QString()};
    Actions bridge;
    SignalLog log{bridge};
    int described = 0;
    QStringList changes;
    // Created in initTestCase() and not along with the other members, because its constructor
    // already asks for the overlay's state and the handler answering that has to be connected
    // first.
    std::unique_ptr<BusService> service;
};

void TestShellAdaptor::initTestCase()
{
    QVERIFY2(!bus.address.isEmpty(), "dbus-daemon did not start");
    // Answers at once, while the service is still being constructed. The values given here are the
    // state that follows_the_overlay() expects first.
    connect(&bridge, &Actions::describe_overlay, this, [this] {
        ++described;
        emit bridge.overlay_input_changed(5, false, QRect(10, 20, 300, 40));
    });
    service = std::make_unique<BusService>(bridge);
    QCOMPARE(described, 1); // asked at once, so that a late shell learns the state
    QDBusConnection server = bus.connect(QStringLiteral("server"));
    QVERIFY(service->export_on(server));
    QVERIFY(server.registerService(QString::fromLatin1(BUS_NAME)));
    client = bus.connect(QStringLiteral("client"));
    // Owning this name is what makes the client the shell. Without it the client's calls would be
    // refused like the stranger's.
    QVERIFY(client.registerService(QStringLiteral("org.gnome.Shell")));
    stranger = bus.connect(QStringLiteral("stranger"));
    // The slot is given as text, and its argument types have to match those of the D-Bus signal:
    // quint64 for t, bool for b and int for i.
    QVERIFY(client.connect(QString(), QString::fromLatin1(BUS_OBJECT_PATH), SHELL_INTERFACE,
                           QStringLiteral("OverlayChanged"), this,
                           SLOT(overlay_changed(quint64, bool, int, int, int, int))));
}

QDBusMessage TestShellAdaptor::call(const QString &method, const QVariantList &args,
                                    const QDBusConnection &caller)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(BUS_NAME),
                                                          QString::fromLatin1(BUS_OBJECT_PATH),
                                                          SHELL_INTERFACE, method);
    message.setArguments(args);
    return call_and_wait(caller.isConnected() ? caller : client, message);
}

void TestShellAdaptor::accelerators_data()
{
    QTest::addColumn<QString>("combination");
    QTest::addColumn<QString>("accelerator");
    // The modifiers are put in angle brackets and the key follows bare. A minus, written as a sign
    // in the program's own form, becomes the word minus; plus is a word in both.
    QTest::newRow("letter") << "ctrl+alt+k"
                            << "<Control><Alt>k";
    QTest::newRow("digit") << "ctrl+alt+3"
                           << "<Control><Alt>3";
    QTest::newRow("plus") << "ctrl+alt+plus"
                          << "<Control><Alt>plus";
    QTest::newRow("minus") << "ctrl+alt+-"
                           << "<Control><Alt>minus";
    QTest::newRow("shift and a named key") << "ctrl+shift+f1"
                                           << "<Control><Shift>f1";
}

void TestShellAdaptor::accelerators()
{
    QFETCH(QString, combination);
    QFETCH(QString, accelerator);
    QCOMPARE(shell_accelerator(combination), accelerator);
}

void TestShellAdaptor::shortcuts_list_every_combination()
{
    const QDBusMessage reply = call(QStringLiteral("Shortcuts"));
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // An array of structures, each with two strings and a bool: the combination, its accelerator
    // and whether it repeats while held.
    QCOMPARE(reply.signature(), QStringLiteral("a(ssb)"));
    const auto shortcuts =
        qdbus_cast<QList<ShellShortcut>>(reply.arguments().value(0).value<QDBusArgument>());
    // The expected list is taken from the registrations themselves, so a hotkey added there is
    // covered without a change here. The sizes are compared first because the loop uses one index
    // for both lists.
    const std::vector<HotkeyRegistration> registrations = hotkey_registrations(bridge);
    QCOMPARE(size_t(shortcuts.size()), registrations.size());
    QStringList listed;
    for (int i = 0; i < shortcuts.size(); ++i) {
        const HotkeyRegistration &registration = registrations[size_t(i)];
        QCOMPARE(shortcuts[i].combination, registration.combination);
        QCOMPARE(shortcuts[i].accelerator, shell_accelerator(registration.combination));
        QCOMPARE(shortcuts[i].repeats, registration.repeat == HotkeyFacility::Repeat::WhileHeld);
        if (shortcuts[i].repeats)
            listed << shortcuts[i].combination;
    }
    listed.sort();
    // Spelled out, as the loop only compares the reply with the registrations and would accept a
    // wrong repeat setting found in both. Only the width keys, undo and redo repeat. The minus
    // sorts before the letters.
    QCOMPARE(listed, QStringList({"ctrl+alt+-", "ctrl+alt+plus", "ctrl+alt+y", "ctrl+alt+z"}));
}

void TestShellAdaptor::activate_acts_as_the_hotkey_data()
{
    QTest::addColumn<QString>("combination");
    QTest::addColumn<QStringList>("emitted");
    QTest::newRow("tool") << "ctrl+alt+k" << QStringList{"select_tool(circle)"};
    QTest::newRow("colour slot") << "ctrl+alt+3" << QStringList{"select_color_slot(2)"};
    QTest::newRow("width") << "ctrl+alt+plus" << QStringList{"width_increase"};
    QTest::newRow("click-through") << "ctrl+alt+d" << QStringList{"toggle_click_through"};
    QTest::newRow("quit") << "ctrl+alt+q" << QStringList{"quit_app"};
    QTest::newRow("redo") << "ctrl+alt+y" << QStringList{"redo"};
    QTest::newRow("whiteboard") << "ctrl+alt+w" << QStringList{"toggle_whiteboard"};
    // An empty list marks a combination that has to be refused. The last row is one too: Activate
    // takes the combination as Shortcuts lists it, not the accelerator made from it.
    QTest::newRow("not a hotkey") << "ctrl+alt+j" << QStringList{};
    QTest::newRow("the shell's form") << "<Control><Alt>k" << QStringList{};
}

void TestShellAdaptor::activate_acts_as_the_hotkey()
{
    QFETCH(QString, combination);
    QFETCH(QStringList, emitted);
    log.entries.clear();
    const QDBusMessage reply = call(QStringLiteral("Activate"), {combination});
    if (emitted.isEmpty()) {
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    } else {
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    }
    // Checked for both outcomes: an accepted combination emits exactly its one signal, a refused
    // one none.
    QCOMPARE(log.entries, emitted);
}

void TestShellAdaptor::refused_combinations_are_listed()
{
    // Has to exist before the call, since the notice is printed while the call is being handled.
    CapturedOutput output;
    const QDBusMessage reply =
        call(QStringLiteral("Refused"), {QStringList{"ctrl+alt+d", "ctrl+alt+plus"}});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QString text = output.text();
    QVERIFY2(text.startsWith("Hinweis: Folgende Hotkeys konnten nicht registriert werden"),
             qPrintable(text));
    // Each refused combination gets a line of its own with the reason, in the program's form and
    // not as an accelerator.
    QVERIFY2(text.contains("  ctrl+alt+d: von GNOME Shell abgelehnt\n"), qPrintable(text));
    QVERIFY2(text.contains("  ctrl+alt+plus: von GNOME Shell abgelehnt\n"), qPrintable(text));
}

// The state asked for at the start answers Overlay; each change goes out
// once as a signal, a repeated report not at all.
void TestShellAdaptor::follows_the_overlay()
{
    QDBusMessage reply = call(QStringLiteral("Overlay"));
    // Still the answer given during construction, as no other test reports a different overlay.
    // The window is written as quint64 to match the type that arrives from the bus.
    QCOMPARE(reply.arguments(), QVariantList({quint64(5), false, 10, 20, 300, 40}));

    changes.clear();
    emit bridge.overlay_input_changed(5, true, QRect(30, 20, 300, 40));
    emit bridge.overlay_input_changed(5, true, QRect(30, 20, 300, 40));
    QVERIFY(QTest::qWaitFor([this] { return !changes.isEmpty(); }, 5000));
    // Besides reading the new state, this call would bring a wrong second signal to light: the bus
    // keeps the messages of one sender in order, so a repeat would come in ahead of this reply.
    // The exact list below then means sent once.
    reply = call(QStringLiteral("Overlay"));
    QCOMPARE(reply.arguments(), QVariantList({quint64(5), true, 30, 20, 300, 40}));
    QCOMPARE(changes, QStringList{"5 1 30,20 300x40"});
}

void TestShellAdaptor::other_clients_are_refused_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("args");
    QTest::newRow("Shortcuts") << "Shortcuts" << QVariantList();
    QTest::newRow("Activate") << "Activate" << QVariantList{"ctrl+alt+k"};
    // The argument holds terminal control characters, which must not reach the output when the
    // sender is not the shell.
    QTest::newRow("Refused") << "Refused" << QVariantList{QStringList{"\033]0;forged\a"}};
    QTest::newRow("Overlay") << "Overlay" << QVariantList();
}

// Anyone else could act, learn the window or write to standard output.
void TestShellAdaptor::other_clients_are_refused()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, args);
    CapturedOutput output;
    log.entries.clear();
    // These calls have valid names and argument types and differ from accepted ones only in who
    // sends them, so the refusal comes from the sender check.
    const QDBusMessage reply = call(method, args, stranger);
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    QCOMPARE(log.entries, QStringList());
    QCOMPARE(output.text(), QString());
}

void TestShellAdaptor::extension_notice_data()
{
    QTest::addColumn<QVariantMap>("info");
    QTest::addColumn<bool>("notice");
    // The state is given as a floating-point number, not an int. Of these rows only state 1 needs
    // no notice; an empty map, which has no state, is treated like an extension that is not
    // running.
    QTest::newRow("enabled") << QVariantMap{{"state", 1.0}} << false;
    QTest::newRow("not installed: the shell knows nothing") << QVariantMap{} << true;
    QTest::newRow("disabled") << QVariantMap{{"state", 2.0}} << true;
    QTest::newRow("failed") << QVariantMap{{"state", 3.0}, {"error", "x"}} << true;
    QTest::newRow("for another shell version") << QVariantMap{{"state", 4.0}} << true;
}

void TestShellAdaptor::extension_notice()
{
    QFETCH(QVariantMap, info);
    QFETCH(bool, notice);
    const std::optional<QString> text = gnome_extension_notice(info);
    // QCOMPARE leaves the function when it fails, so the text is only looked into below when there
    // is one.
    QCOMPARE(text.has_value(), notice);
    if (notice) {
        QVERIFY(text->startsWith("Hinweis: "));
        QVERIFY(text->endsWith("gnome-extensions enable vellimark@vellimark.org"));
    }
}

QTEST_GUILESS_MAIN(TestShellAdaptor)
#include "tst_shelladaptor.moc"
