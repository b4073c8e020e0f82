// The actions on the bus: each method reaches its hotkey's signal, bad
// arguments are refused without effect, and introspection describes it all.
#include "../hotkeys/signallog.h"
#include "actions/actions.h"
#include "ipc/busservice.h"
#include "privatebus.h"

#include <QXmlStreamReader>
#include <QtTest>

namespace {

// "Method(signature)" for each method of one interface in introspection data.
QStringList methods_of(const QString &xml, const QString &interface_name)
{
    QStringList methods;
    QXmlStreamReader reader(xml);
    QString interface, method, signature;
    while (!reader.atEnd()) {
        reader.readNext();
        const QString name = reader.name().toString();
        if (reader.isStartElement() && name == QLatin1String("interface"))
            interface = reader.attributes().value(QLatin1String("name")).toString();
        else if (reader.isStartElement() && name == QLatin1String("method"))
            method = reader.attributes().value(QLatin1String("name")).toString(), signature.clear();
        else if (reader.isStartElement() && name == QLatin1String("arg"))
            signature += reader.attributes().value(QLatin1String("type"));
        else if (reader.isEndElement() && name == QLatin1String("method") &&
                 interface == interface_name)
            methods << method + "(" + signature + ")";
    }
    methods.sort();
    return methods;
}

} // namespace

class TestBusService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void methods_emit_their_hotkey_signal_data();
    void methods_emit_their_hotkey_signal();
    void bad_arguments_are_refused_data();
    void bad_arguments_are_refused();
    void huge_arguments_are_refused_without_echo();
    void show_reaches_the_overlay();
    void introspection_describes_both_interfaces();

private:
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &args);

    PrivateBus bus;
    QDBusConnection client{QString()};
    Actions bridge;
    SignalLog log{bridge};
    int show_requests = 0;
    BusService service{bridge};
};

void TestBusService::initTestCase()
{
    QVERIFY2(!bus.address.isEmpty(), "dbus-daemon did not start");
    connect(&bridge, &Actions::show_overlay, this, [this] { ++show_requests; });
    QDBusConnection server = bus.connect(QStringLiteral("server"));
    QVERIFY(server.isConnected());
    QVERIFY(service.export_on(server));
    QVERIFY(server.registerService(QString::fromLatin1(BUS_NAME)));
    client = bus.connect(QStringLiteral("client"));
    QVERIFY(client.isConnected());
}

QDBusMessage TestBusService::call(const QString &interface, const QString &method,
                                  const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(BUS_NAME), QString::fromLatin1(BUS_OBJECT_PATH), interface, method);
    message.setArguments(args);
    return call_and_wait(client, message);
}

void TestBusService::methods_emit_their_hotkey_signal_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("emitted");
    QTest::newRow("SelectTool freehand")
        << "SelectTool" << QVariantList{"freehand"} << "select_tool(freehand)";
    QTest::newRow("SelectTool rect") << "SelectTool" << QVariantList{"rect"} << "select_tool(rect)";
    QTest::newRow("SelectTool circle")
        << "SelectTool" << QVariantList{"circle"} << "select_tool(circle)";
    QTest::newRow("SelectTool arrow")
        << "SelectTool" << QVariantList{"arrow"} << "select_tool(arrow)";
    QTest::newRow("SelectTool laser")
        << "SelectTool" << QVariantList{"laser"} << "select_tool(laser)";
    for (const char *tool : {"highlighter", "line", "text"})
        QTest::addRow("SelectTool %s", tool)
            << "SelectTool" << QVariantList{tool} << QStringLiteral("select_tool(%1)").arg(tool);
    QTest::newRow("slot 1 is index 0")
        << "SelectColorSlot" << QVariantList{1} << "select_color_slot(0)";
    QTest::newRow("slot 3 is index 2")
        << "SelectColorSlot" << QVariantList{3} << "select_color_slot(2)";
    QTest::newRow("slot 5 is index 4")
        << "SelectColorSlot" << QVariantList{5} << "select_color_slot(4)";
    QTest::newRow("Undo") << "Undo" << QVariantList{} << "undo";
    QTest::newRow("Redo") << "Redo" << QVariantList{} << "redo";
    QTest::newRow("Clear") << "Clear" << QVariantList{} << "clear_all";
    QTest::newRow("WidthIncrease") << "WidthIncrease" << QVariantList{} << "width_increase";
    QTest::newRow("WidthDecrease") << "WidthDecrease" << QVariantList{} << "width_decrease";
    QTest::newRow("ToggleClickThrough")
        << "ToggleClickThrough" << QVariantList{} << "toggle_click_through";
    QTest::newRow("ToggleVisibility")
        << "ToggleVisibility" << QVariantList{} << "toggle_visibility";
    QTest::newRow("ToggleFade") << "ToggleFade" << QVariantList{} << "toggle_fade";
    QTest::newRow("Quit") << "Quit" << QVariantList{} << "quit_app";
}

void TestBusService::methods_emit_their_hotkey_signal()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, args);
    QFETCH(QString, emitted);
    log.entries.clear();
    const QDBusMessage reply = call(QString::fromLatin1(BUS_NAME), method, args);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(log.entries, QStringList{emitted});
}

void TestBusService::bad_arguments_are_refused_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("error");
    const QString invalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    const QString unknown = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
    QTest::newRow("unknown tool") << "SelectTool" << QVariantList{"pen"} << invalid;
    QTest::newRow("tool in upper case") << "SelectTool" << QVariantList{"Rect"} << invalid;
    QTest::newRow("empty tool") << "SelectTool" << QVariantList{""} << invalid;
    QTest::newRow("slot 0") << "SelectColorSlot" << QVariantList{0} << invalid;
    QTest::newRow("slot 6") << "SelectColorSlot" << QVariantList{6} << invalid;
    QTest::newRow("slot -1") << "SelectColorSlot" << QVariantList{-1} << invalid;
    QTest::newRow("tool as a number") << "SelectTool" << QVariantList{2} << unknown;
    QTest::newRow("slot as text") << "SelectColorSlot" << QVariantList{"3"} << unknown;
    QTest::newRow("argument to Undo") << "Undo" << QVariantList{1} << unknown;
    QTest::newRow("no such method") << "Erase" << QVariantList{} << unknown;
}

void TestBusService::bad_arguments_are_refused()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, args);
    QFETCH(QString, error);
    log.entries.clear();
    const QDBusMessage reply = call(QString::fromLatin1(BUS_NAME), method, args);
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), error);
    QVERIFY(!reply.errorMessage().isEmpty());
    QCOMPARE(log.entries, QStringList{});
}

// A refusal names no more of the argument than a tool name could be, and a
// call of tens of megabytes from another process leaves the interface
// answering.
void TestBusService::huge_arguments_are_refused_without_echo()
{
    log.entries.clear();
    QProcess caller;
    caller.start(QStringLiteral(HUGECALL), {bus.address, QStringLiteral("64")});
    // The service answers on this thread, so the wait keeps its events going.
    QVERIFY(QTest::qWaitFor([&caller] { return caller.state() == QProcess::NotRunning; }, 30000));
    const QStringList reply = QString::fromLatin1(caller.readAllStandardOutput()).split(' ');
    QCOMPARE(reply.value(0), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    QVERIFY2(reply.value(1).trimmed().toInt() < 200, qPrintable(reply.join(' ')));
    for (int i = 0; i < 3; ++i) {
        const QDBusMessage answer = call(QString::fromLatin1(BUS_NAME), "SelectTool", {"rect"});
        QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
    }
    QCOMPARE(log.entries,
             QStringList({"select_tool(rect)", "select_tool(rect)", "select_tool(rect)"}));
}

void TestBusService::show_reaches_the_overlay()
{
    show_requests = 0;
    log.entries.clear();
    const QDBusMessage reply = call(QString::fromLatin1(BUS_INSTANCE_INTERFACE), "Show", {});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(show_requests, 1);
    QCOMPARE(log.entries, QStringList{});
}

void TestBusService::introspection_describes_both_interfaces()
{
    const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                    QStringLiteral("Introspect"), {});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QString xml = reply.arguments().value(0).toString();
    const QStringList actions = {
        "Clear()",         "Quit()",
        "Redo()",          "SelectColorSlot(i)",
        "SelectTool(s)",   "ToggleClickThrough()",
        "ToggleFade()",    "ToggleVisibility()",
        "Undo()",          "WidthDecrease()",
        "WidthIncrease()",
    };
    QCOMPARE(methods_of(xml, QString::fromLatin1(BUS_NAME)), actions);
    QCOMPARE(methods_of(xml, QString::fromLatin1(BUS_INSTANCE_INTERFACE)), QStringList{"Show()"});
    QVERIFY2(xml.contains(QLatin1String("<arg name=\"tool\" type=\"s\" direction=\"in\"/>")),
             qPrintable(xml));
    QVERIFY2(xml.contains(QLatin1String("<arg name=\"slot\" type=\"i\" direction=\"in\"/>")),
             qPrintable(xml));
}

QTEST_GUILESS_MAIN(TestBusService)
#include "tst_busservice.moc"
