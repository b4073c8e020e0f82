// The actions on the bus: each method reaches its hotkey's signal, bad
// arguments are refused without effect, the properties read the actions'
// state and announce its changes, and introspection describes it all.
#include "../hotkeys/signallog.h"
#include "actions/actions.h"
#include "actions/actiontable.h"
#include "ipc/busservice.h"
#include "privatebus.h"
#include "propertieslog.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QFile>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// "Method(signature)" for each method of one interface in introspection data.
QStringList methods_of(const QString &xml, const QString &interface_name)
{
    // Start tags set the current interface and method, arg tags append their type, and the
    // method's end tag adds the entry, because only then is the signature complete. SelectTool
    // with one arg of type s becomes "SelectTool(s)". The direction is not looked at, so the type
    // of a returned value lands between the brackets too.
    QStringList methods;
    QXmlStreamReader reader(xml);
    QString interface, method, signature;
    while (!reader.atEnd()) {
        reader.readNext();
        const QString name = reader.name().toString();
        // The comma in the method branch makes clearing the signature part of that branch. Args of
        // signals also append to the signature, so without the clearing their types would leak
        // into the next method's entry.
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
    // Sorted, so that a comparison does not depend on the order in which the members were
    // exported.
    methods.sort();
    return methods;
}

// "Name type access" for each property of one interface in introspection data.
QStringList properties_of(const QString &xml, const QString &interface_name)
{
    // A property carries everything in the attributes of its start tag, so unlike a method it can
    // be added at once, for example as "Width i read". The interface variable holds the name from
    // the latest interface tag.
    QStringList properties;
    QXmlStreamReader reader(xml);
    QString interface;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QLatin1String("interface"))
            interface = attributes.value(QLatin1String("name")).toString();
        else if (reader.name() == QLatin1String("property") && interface == interface_name)
            properties << QStringList{attributes.value(QLatin1String("name")).toString(),
                                      attributes.value(QLatin1String("type")).toString(),
                                      attributes.value(QLatin1String("access")).toString()}
                              .join(' ');
    }
    properties.sort();
    return properties;
}

// Each interface of introspection data by name, with its members as
// "method Name(in s tool)", "signal Name(out t window)" and "property Name s
// read", sorted. Annotations, Qt's hints for its own types, are left out.
QMap<QString, QStringList> interfaces_of(const QString &xml)
{
    // An interface gets its entry with its first member, so one without members does not appear at
    // all. The map keeps its keys sorted, which callers comparing keys() with a list rely on.
    QMap<QString, QStringList> interfaces;
    QXmlStreamReader reader(xml);
    QString interface, member;
    QStringList args;
    // Moves to the root node element first. Input that ends or fails to parse before one is found
    // yields an empty map; atEnd() is also true after a parse error, so the loop cannot hang on
    // malformed text.
    while (!reader.readNextStartElement() || reader.name() != QLatin1String("node")) {
        if (reader.atEnd())
            return {};
    }
    while (!reader.atEnd()) {
        reader.readNext();
        const QString name = reader.name().toString();
        const QXmlStreamAttributes attributes = reader.attributes();
        // A missing attribute reads as an empty string, which the arg branch below has to allow
        // for.
        const auto attribute = [&attributes](const char *key) {
            return attributes.value(QLatin1String(key)).toString();
        };
        if (reader.isStartElement() && name == QLatin1String("interface")) {
            interface = attribute("name");
        } else if (reader.isStartElement() && name == QLatin1String("property")) {
            interfaces[interface] << QStringList{"property", attribute("name"), attribute("type"),
                                                 attribute("access")}
                                         .join(' ');
        } else if (reader.isStartElement() &&
                   (name == QLatin1String("method") || name == QLatin1String("signal"))) {
            // Holds the kind and name, such as "method SelectTool", until the end tag. The args
            // are emptied here because a member without any would otherwise inherit those of the
            // one before.
            member = name + ' ' + attribute("name");
            args.clear();
        } else if (reader.isStartElement() && name == QLatin1String("arg")) {
            // Trimming removes the leading space left by an absent direction and the trailing one
            // left by an absent name: type t and name window without a direction give "t window".
            args << QStringList{attribute("direction"), attribute("type"), attribute("name")}
                        .join(' ')
                        .trimmed();
        } else if (reader.isEndElement() &&
                   (name == QLatin1String("method") || name == QLatin1String("signal"))) {
            interfaces[interface] << member + '(' + args.join(QStringLiteral(", ")) + ')';
        }
    }
    // Members are compared as lists, so their order in the XML must not count. The args inside a
    // member keep theirs, since their order is part of the signature.
    for (QStringList &members : interfaces)
        members.sort();
    return interfaces;
}

// The three switches at the end are all bool, so the compiler does not notice when they are
// swapped: the order is click-through, visible, fade.
ProgramState::Values state_values(const QString &tool, int color_slot, int width,
                                  bool click_through, bool visible, bool fade)
{
    ProgramState::Values values;
    values.tool = tool;
    values.color_slot = color_slot;
    values.width = width;
    values.click_through = click_through;
    values.visible = visible;
    values.fade = fade;
    return values;
}

// The complete reply expected from GetAll, keyed by the names used on the bus. The value types
// count as well: a string for the tool, int for slot and width, bool for the switches.
QVariantMap all_properties(const ProgramState::Values &values)
{
    return {{"Tool", values.tool},       {"ColorSlot", values.color_slot},
            {"Width", values.width},     {"ClickThrough", values.click_through},
            {"Visible", values.visible}, {"Fade", values.fade}};
}

// Widths from here on are no row's, for changes that are surely announced.
constexpr int MARKER_WIDTH = 1000;

} // namespace

// Lets a test row carry a whole set of values: addColumn and QFETCH store their data in a
// QVariant, which needs the type declared.
Q_DECLARE_METATYPE(ProgramState::Values)

class TestBusService : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the tests. A slot whose name ends in _data fills the rows
    // for the test of the same name, which then runs once per row.
    void initTestCase();
    void methods_emit_their_hotkey_signal_data();
    void methods_emit_their_hotkey_signal();
    void bad_arguments_are_refused_data();
    void bad_arguments_are_refused();
    void huge_arguments_are_refused_without_echo();
    void show_reaches_the_overlay();
    void properties_announce_what_changed_data();
    void properties_announce_what_changed();
    void properties_cannot_be_written();
    void introspection_describes_both_interfaces();
    void introspection_matches_the_interface_file();
    void every_bus_method_is_an_action_of_the_table();
    void save_picture_answers_when_written_data();
    void save_picture_answers_when_written();

private:
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &args);
    QDBusMessage call_properties(const QString &method, const QVariantList &args);
    bool flush_announcements();

    PropertiesLog properties_log;
    // Numbers the flushes, so that each one gets a marker width of its own.
    int flushes = 0;

    // The order of these members matters. Log and service are built from the bridge and so must
    // follow it, and since destruction runs backwards, they are gone before the bridge and the bus
    // are.
    PrivateBus bus;
    // QDBusConnection has no default constructor, so this is a placeholder until initTestCase()
    // assigns the real connection.
    QDBusConnection client{QString()};
    Actions bridge;
    SignalLog log{bridge};
    // Counted apart from the log, which does not record show_overlay.
    int show_requests = 0;
    BusService service{bridge};
};

void TestBusService::initTestCase()
{
    QVERIFY2(!bus.address.isEmpty(), "dbus-daemon did not start");
    connect(&bridge, &Actions::show_overlay, this, [this] { ++show_requests; });
    // Server and client are separate connections, so that calls and signals really travel over the
    // bus with their D-Bus types.
    QDBusConnection server = bus.connect(QStringLiteral("server"));
    QVERIFY(server.isConnected());
    // The objects are exported before the name is taken: whoever sees the name on the bus finds
    // the interfaces already there.
    QVERIFY(service.export_on(server));
    QVERIFY(server.registerService(QString::fromLatin1(BUS_NAME)));
    client = bus.connect(QStringLiteral("client"));
    QVERIFY(client.isConnected());
    // Listening starts before any test changes the state, so no announcement that a test waits for
    // can be missed.
    QVERIFY(properties_log.listen(client));
}

QDBusMessage TestBusService::call(const QString &interface, const QString &method,
                                  const QVariantList &args)
{
    // Service and object path are the same for each call; only the interface differs, since the
    // actions, Show and the standard D-Bus interfaces are all reached at this one object.
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(BUS_NAME), QString::fromLatin1(BUS_OBJECT_PATH), interface, method);
    message.setArguments(args);
    // The service lives on this same thread, so its reply can only come about while the thread's
    // events are processed. An ordinary blocking call would wait for an answer that it keeps from
    // being given.
    return call_and_wait(client, message);
}

QDBusMessage TestBusService::call_properties(const QString &method, const QVariantList &args)
{
    return call(QStringLiteral("org.freedesktop.DBus.Properties"), method, args);
}

// Changes the width to a marker of its own and back and waits for both announcements:
// whatever was announced before them has arrived by then.
bool TestBusService::flush_announcements()
{
    const ProgramState::Values before = bridge.state.now();
    ProgramState::Values marked = before;
    // The first flush uses width 1001, the second 1002. With a marker used twice, the
    // announcements of an earlier flush could be taken for those of this one.
    marked.width = MARKER_WIDTH + ++flushes;
    bridge.state.update(marked);
    bridge.state.update(before);
    // Each update differs from the one before it in the width alone, so each must arrive as a map
    // with just that key. Afterwards the state is as it was, but the pair stays at the end of the
    // log and callers have to leave it out.
    const QVector<QVariantMap> expected = {{{"Width", marked.width}}, {{"Width", before.width}}};
    return QTest::qWaitFor(
        [&] {
            // Looks at the last two announcements only, as others may stand before them. While
            // fewer than two have arrived, the part taken is shorter than the expected pair and
            // the wait goes on.
            return properties_log.announced.mid(properties_log.announced.size() - 2) == expected;
        },
        10000);
}

void TestBusService::methods_emit_their_hotkey_signal_data()
{
    QTest::addColumn<QString>("method");
    // The C++ type of each value decides the D-Bus type sent: text goes out as s, an int as i and
    // a bool as b. A method is found by name and signature, so a literal of another type would
    // address a different one.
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
    for (const char *tool : {"highlighter", "line", "text", "marker"})
        QTest::addRow("SelectTool %s", tool)
            << "SelectTool" << QVariantList{tool} << QStringLiteral("select_tool(%1)").arg(tool);
    // Slots count from 1 on the bus but from 0 in the signal, so slot n has to arrive as n - 1.
    // The rows take both ends of the range and its middle.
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
    // The Set methods have signals of their own that carry the wanted value, apart from the
    // toggles above, so a caller gets the same result whatever the state was before.
    QTest::newRow("SetClickThrough true")
        << "SetClickThrough" << QVariantList{true} << "set_click_through(true)";
    QTest::newRow("SetClickThrough false")
        << "SetClickThrough" << QVariantList{false} << "set_click_through(false)";
    QTest::newRow("SetVisible false")
        << "SetVisible" << QVariantList{false} << "set_visible(false)";
    QTest::newRow("SetFade true") << "SetFade" << QVariantList{true} << "set_fade_enabled(true)";
    QTest::newRow("ToggleWhiteboard")
        << "ToggleWhiteboard" << QVariantList{} << "toggle_whiteboard";
    QTest::newRow("ToggleBlackboard")
        << "ToggleBlackboard" << QVariantList{} << "toggle_blackboard";
    // SavePicture has no row here because its reply waits for a picture to be written; it has a
    // test of its own further down.
    QTest::newRow("CopyPicture") << "CopyPicture" << QVariantList{} << "copy_picture";
}

void TestBusService::methods_emit_their_hotkey_signal()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, args);
    QFETCH(QString, emitted);
    // The log lives as long as the test object, so entries of earlier rows have to go first.
    log.entries.clear();
    const QDBusMessage reply = call(QString::fromLatin1(BUS_NAME), method, args);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // Comparing the whole list also catches a second signal or an additional, different one. No
    // wait is needed, as the reply arrives only after the method has run.
    QCOMPARE(log.entries, QStringList{emitted});
}

void TestBusService::bad_arguments_are_refused_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("error");
    // Two kinds of refusal are told apart. InvalidArgs is for a call whose types fit but whose
    // value is not accepted; UnknownMethod is for a name and argument types that match no exported
    // method.
    const QString invalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    const QString unknown = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
    QTest::newRow("unknown tool") << "SelectTool" << QVariantList{"pen"} << invalid;
    QTest::newRow("tool in upper case") << "SelectTool" << QVariantList{"Rect"} << invalid;
    QTest::newRow("empty tool") << "SelectTool" << QVariantList{""} << invalid;
    // 0 and 6 lie directly outside the accepted range of 1 to 5, where an error by one in the
    // check would show. -1 covers negative input.
    QTest::newRow("slot 0") << "SelectColorSlot" << QVariantList{0} << invalid;
    QTest::newRow("slot 6") << "SelectColorSlot" << QVariantList{6} << invalid;
    QTest::newRow("slot -1") << "SelectColorSlot" << QVariantList{-1} << invalid;
    // From here on the types or the number of arguments are wrong. The int 2 is sent as i while
    // SelectTool takes s, so there is no method to call, and nothing is converted to make it fit.
    QTest::newRow("tool as a number") << "SelectTool" << QVariantList{2} << unknown;
    QTest::newRow("slot as text") << "SelectColorSlot" << QVariantList{"3"} << unknown;
    QTest::newRow("argument to Undo") << "Undo" << QVariantList{1} << unknown;
    QTest::newRow("no such method") << "Erase" << QVariantList{} << unknown;
    QTest::newRow("switch as text") << "SetFade" << QVariantList{"true"} << unknown;
    QTest::newRow("switch without value") << "SetVisible" << QVariantList{} << unknown;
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
    // An error reply alone would not show that the call had no effect; the empty log does.
    QCOMPARE(log.entries, QStringList{});
}

// A refusal names no more of the argument than a tool name could be, and a
// call of tens of megabytes from another process leaves the interface
// answering.
void TestBusService::huge_arguments_are_refused_without_echo()
{
    log.entries.clear();
    // The oversized call comes from a separate program, so the large message is not built in this
    // process.
    QProcess caller;
    caller.start(QStringLiteral(HUGECALL), {bus.address, QStringLiteral("64")});
    // The service answers on this thread, so the wait keeps its events going.
    QVERIFY(QTest::qWaitFor([&caller] { return caller.state() == QProcess::NotRunning; }, 30000));
    // The helper's output is read as an error name followed by a number, which has to stay below
    // 200. value() gives an empty string for a missing word, so a helper that printed nothing
    // fails at the name and does not cause a read out of range.
    const QStringList reply = QString::fromLatin1(caller.readAllStandardOutput()).split(' ');
    QCOMPARE(reply.value(0), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    QVERIFY2(reply.value(1).trimmed().toInt() < 200, qPrintable(reply.join(' ')));
    for (int i = 0; i < 3; ++i) {
        const QDBusMessage answer = call(QString::fromLatin1(BUS_NAME), "SelectTool", {"rect"});
        QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
    }
    // Exactly the three ordinary calls are logged, which also shows that the huge one selected no
    // tool.
    QCOMPARE(log.entries,
             QStringList({"select_tool(rect)", "select_tool(rect)", "select_tool(rect)"}));
}

void TestBusService::show_reaches_the_overlay()
{
    show_requests = 0;
    log.entries.clear();
    const QDBusMessage reply = call(QString::fromLatin1(BUS_INSTANCE_INTERFACE), "Show", {});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // Exactly one request, counted by the handler connected in initTestCase(). The empty log below
    // shows that Show sets off none of the logged actions along the way.
    QCOMPARE(show_requests, 1);
    QCOMPARE(log.entries, QStringList{});
}

void TestBusService::properties_announce_what_changed_data()
{
    // The second column is the difference between the first and the common starting state: rect,
    // slot 1, width 4, click-through off, visible and fade on. Whoever changes that state in the
    // test has to adapt these rows.
    QTest::addColumn<ProgramState::Values>("latest");
    QTest::addColumn<QVariantMap>("announced");
    QTest::newRow("tool alone") << state_values("arrow", 1, 4, false, true, true)
                                << QVariantMap{{"Tool", "arrow"}};
    // Slot 0 can be read and announced although SelectColorSlot refuses it: as a property it means
    // that the colour is none of the presets.
    QTest::newRow("colour none of the presets, and width")
        << state_values("rect", 0, 9, false, true, true)
        << QVariantMap{{"ColorSlot", 0}, {"Width", 9}};
    QTest::newRow("the three switches")
        << state_values("rect", 1, 4, true, false, false)
        << QVariantMap{{"ClickThrough", true}, {"Visible", false}, {"Fade", false}};
    // The empty map stands for no signal at all, not for a signal without content.
    QTest::newRow("nothing differs")
        << state_values("rect", 1, 4, false, true, true) << QVariantMap{};
}

// Each row starts from the same state; a change is announced in one signal
// holding exactly what differs, and an update to the same values in none.
void TestBusService::properties_announce_what_changed()
{
    QFETCH(ProgramState::Values, latest);
    QFETCH(QVariantMap, announced);
    // Going back to the starting state may itself be announced, depending on what the previous row
    // left behind. The flush waits for that, so that clearing the log removes it and it cannot
    // arrive later among this row's results.
    bridge.state.update(state_values("rect", 1, 4, false, true, true));
    QVERIFY(flush_announcements());
    properties_log.announced.clear();
    properties_log.interfaces.clear();
    properties_log.invalidated.clear();

    bridge.state.update(latest);
    QVERIFY(flush_announcements());
    // A row without differences expects an empty list. Wrapping its empty map like the others
    // would demand one signal that holds nothing.
    const QVector<QVariantMap> expected =
        announced.isEmpty() ? QVector<QVariantMap>{} : QVector<QVariantMap>{announced};
    // The last two entries belong to the flush. For "tool alone" the log holds Tool arrow, the
    // marker width and width 4 again; cutting two leaves the one announcement of Tool. The flush
    // has succeeded, so at least two entries exist.
    QCOMPARE(properties_log.announced.mid(0, properties_log.announced.size() - 2), expected);
    for (const QString &interface : properties_log.interfaces)
        QCOMPARE(interface, QString::fromLatin1(BUS_NAME));
    // The signal can also list properties by name only, which makes the listener fetch them. Here
    // the new values themselves are sent, so that list stays empty.
    QCOMPARE(properties_log.invalidated, QStringList{});

    const QDBusMessage all = call_properties("GetAll", {QString::fromLatin1(BUS_NAME)});
    QCOMPARE(all.type(), QDBusMessage::ReplyMessage);
    // A map inside a reply arrives still packed as a QDBusArgument, and qdbus_cast unpacks it. The
    // reply is compared with the full state, including the properties that did not change.
    QCOMPARE(qdbus_cast<QVariantMap>(all.arguments().value(0)), all_properties(latest));
    const QDBusMessage tool = call_properties("Get", {QString::fromLatin1(BUS_NAME), "Tool"});
    // Get returns its value inside a D-Bus variant, so it has to be unwrapped from the
    // QDBusVariant before the comparison.
    QCOMPARE(tool.arguments().value(0).value<QDBusVariant>().variant(), QVariant(latest.tool));
}

void TestBusService::properties_cannot_be_written()
{
    bridge.state.update(state_values("rect", 1, 4, false, true, true));
    // Set takes its value as a variant. A bare 7 would be sent as an int, and the call would then
    // fail for its signature and not because the property is read-only.
    const QDBusMessage reply = call_properties(
        "Set", {QString::fromLatin1(BUS_NAME), "Width", QVariant::fromValue(QDBusVariant(7))});
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(bridge.state.now().width, 4);
}

void TestBusService::introspection_describes_both_interfaces()
{
    const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                    QStringLiteral("Introspect"), {});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QString xml = reply.arguments().value(0).toString();
    // Has to be kept in sorted order, as methods_of() returns it. The s of SavePicture is the path
    // it returns, for it is called without arguments.
    const QStringList actions = {
        "Clear()",       "CopyPicture()",      "Quit()",
        "Redo()",        "SavePicture(s)",     "SelectColorSlot(i)",
        "SelectTool(s)", "SetClickThrough(b)", "SetFade(b)",
        "SetVisible(b)", "ToggleBlackboard()", "ToggleClickThrough()",
        "ToggleFade()",  "ToggleVisibility()", "ToggleWhiteboard()",
        "Undo()",        "WidthDecrease()",    "WidthIncrease()",
    };
    QCOMPARE(methods_of(xml, QString::fromLatin1(BUS_NAME)), actions);
    QCOMPARE(methods_of(xml, QString::fromLatin1(BUS_INSTANCE_INTERFACE)), QStringList{"Show()"});
    // The names of arguments are not part of a signature, so the lists above would not notice if
    // they changed. They are looked for in the text itself.
    QVERIFY2(xml.contains(QLatin1String("<arg name=\"tool\" type=\"s\" direction=\"in\"/>")),
             qPrintable(xml));
    QVERIFY2(xml.contains(QLatin1String("<arg name=\"slot\" type=\"i\" direction=\"in\"/>")),
             qPrintable(xml));
    const QStringList properties = {
        "ClickThrough b read", "ColorSlot i read", "Fade b read",
        "Tool s read",         "Visible b read",   "Width i read",
    };
    QCOMPARE(properties_of(xml, QString::fromLatin1(BUS_NAME)), properties);
}

void TestBusService::introspection_matches_the_interface_file()
{
    QFile file(QStringLiteral(BUS_INTERFACES_XML));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QMap<QString, QStringList> described = interfaces_of(QString::fromUtf8(file.readAll()));
    // The keys come sorted from the map, so this list is sorted too. It also makes sure that the
    // loop below has something to compare.
    QCOMPARE(described.keys(),
             QStringList({"org.vellimark.Vellimark", "org.vellimark.Vellimark.Instance",
                          "org.vellimark.Vellimark.Shell"}));
    const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                    QStringLiteral("Introspect"), {});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QMap<QString, QStringList> exported =
        interfaces_of(reply.arguments().value(0).toString());
    // Goes through the interfaces in the file, so others that the object exports, such as the
    // standard D-Bus ones, do not disturb the comparison. An interface missing from the export
    // gives an empty list and fails.
    for (auto it = described.begin(); it != described.end(); ++it)
        QCOMPARE(exported.value(it.key()), it.value());
}

void TestBusService::every_bus_method_is_an_action_of_the_table()
{
    QFile file(QStringLiteral(BUS_INTERFACES_XML));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList described;
    for (const QString &member :
         interfaces_of(QString::fromUtf8(file.readAll())).value(QString::fromLatin1(BUS_NAME))) {
        // Takes the bare name out of the member: "method SelectTool(in s tool)" is cut at the
        // spaces to "SelectTool(in" and then at the bracket to "SelectTool". Properties and
        // signals are passed over.
        if (member.startsWith(QLatin1String("method ")))
            described << member.section(' ', 1, 1).section('(', 0, 0);
    }
    QStringList in_table;
    for (const ActionEntry &entry : ACTIONS) {
        // Entries may have no bus method; the pointer is null then and must not be turned into a
        // string.
        if (entry.bus_method)
            in_table << QString::fromLatin1(entry.bus_method);
    }
    described.sort();
    in_table.sort();
    // Equal lists mean agreement both ways: a method without a table entry fails just as an entry
    // without a method does, and so does a name listed twice.
    QCOMPARE(in_table, described);
}

void TestBusService::save_picture_answers_when_written_data()
{
    QTest::addColumn<bool>("written");
    QTest::newRow("saved: the path") << true;
    QTest::newRow("not saved: an error with the reason") << false;
}

// The answer comes once the picture is written, with what happened to this
// call's picture; a save that a key asked for meanwhile answers no call.
void TestBusService::save_picture_answers_when_written()
{
    QFETCH(bool, written);
    const QString path =
        QStringLiteral("/home/u/Pictures/Vellimark/Vellimark_2026-03-01_10-00-00.png");
    const QString reason = QStringLiteral("Bild konnte nicht gespeichert werden (kein Platz)");
    // This handler plays the part of whatever writes the picture. The request number that comes
    // with the signal ties the later outcome to the call that asked for it.
    const QMetaObject::Connection answering =
        connect(&bridge, &Actions::save_picture, this, [&](quint64 request) {
            // The delay lets the method return before there is a result, so the reply has to be
            // held back. The request is captured by copy because the handler's parameter is gone
            // when the timer fires; the other captures are locals that last until the call is
            // answered.
            QTimer::singleShot(50, this, [&, request] {
                // Request 0 belongs to no call. It is reported first, so a service that answered
                // with the next best result would return this path and fail the comparison below.
                emit bridge.picture_saved(0, QStringLiteral("/elsewhere.png"));
                if (written)
                    emit bridge.picture_saved(request, path);
                else
                    emit bridge.picture_not_saved(request, reason);
            });
        });
    const QDBusMessage reply = call(QString::fromLatin1(BUS_NAME), "SavePicture", {});
    // The handler refers to locals of this run. If it stayed connected, the next row's save would
    // call it after those are gone.
    disconnect(answering);
    if (written) {
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.arguments(), QVariantList{path});
    } else {
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.Failed"));
        QCOMPARE(reply.errorMessage(), reason);
    }
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestBusService)
#include "tst_busservice.moc"
