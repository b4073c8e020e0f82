// The instance claim on a session bus, with a real overlay: the first start
// owns the name and its actions run the hotkeys' path into the settings
// file; a second start finds the name taken, shows the hidden overlay and
// says so in one notice.
#include "actions/actions.h"
#include "annotation/canvas.h"
#include "common/capturedoutput.h"
#include "controls/toggleswitch.h"
#include "controls/toolbar.h"
#include "ipc/businstanceclaim.h"
#include "ipc/busservice.h"
#include "ipc/runninginstance.h"
#include "privatebus.h"
#include "propertieslog.h"
#include "shell/overlay.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDBusVariant>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// "value" of a "key=value" line of the settings file, empty when there is none.
QString stored(const QString &ini, const QString &key)
{
    // The file is opened afresh on each call, so a caller that polls sees what has been written
    // since its last try. A file that can't be opened gives the same empty result as a missing
    // key, which lets polling begin before the file exists.
    QFile file(ini);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (const QString &line : lines) {
        // The '=' belongs to the prefix, so a key doesn't match a longer one that begins with it.
        // For "width" and the line "width=5", mid(6) leaves "5".
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return QString();
}

void replace_in_file(const QString &path, const QByteArray &before, const QByteArray &after)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray content = file.readAll();
    file.close();
    QVERIFY(content.contains(before));
    content.replace(before, after);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

using Trigger = std::function<void()>;
Q_DECLARE_METATYPE(Trigger)

class TestBusInstanceClaim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void actions_write_the_settings_file_data();
    void actions_write_the_settings_file();
    void actions_switch_mode_and_visibility();
    void second_start_shows_the_hidden_overlay();
    void second_start_leaves_a_shown_overlay_shown();
    void setters_change_only_what_differs_data();
    void setters_change_only_what_differs();
    void repeated_fade_setter_leaves_the_file_alone();
    void properties_follow_every_trigger_data();
    void properties_follow_every_trigger();

private:
    QDBusMessage call(const QString &method, const QVariantList &args = {});
    QVariant property(const QString &name);
    bool flush_announcements(const QString &watched = QString());
    int announcements_of(const QString &name) const;
    QString run_second_start();

    PrivateBus bus;
    QTemporaryDir folder;
    QString ini = folder.filePath(QStringLiteral("settings.ini"));
    Actions actions;
    Overlay overlay{ini, actions};
    std::unique_ptr<BusInstanceClaim> first;
    QDBusConnection client{QString()};
    int second_starts = 0;
    PropertiesLog properties_log;
};

void TestBusInstanceClaim::initTestCase()
{
    QVERIFY2(!bus.address.isEmpty(), "dbus-daemon did not start");
    first = std::make_unique<BusInstanceClaim>(bus.connect(QStringLiteral("first")));
    QVERIFY(!first->already_running());
    overlay.show();
    first->serve(actions);
    client = bus.connect(QStringLiteral("client"));
    QVERIFY(properties_log.listen(client));
}

QDBusMessage TestBusInstanceClaim::call(const QString &method, const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(BUS_NAME),
                                                          QString::fromLatin1(BUS_OBJECT_PATH),
                                                          QString::fromLatin1(BUS_NAME), method);
    message.setArguments(args);
    return call_and_wait(client, message);
}

QVariant TestBusInstanceClaim::property(const QString &name)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(BUS_NAME), QString::fromLatin1(BUS_OBJECT_PATH),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message.setArguments({QString::fromLatin1(BUS_NAME), name});
    return call_and_wait(client, message).arguments().value(0).value<QDBusVariant>().variant();
}

// Selects whichever of two tools (or of two colour presets, when the tool
// is what the caller watches) is not the current one and waits for its
// announcement: whatever was announced before it has arrived by then.
bool TestBusInstanceClaim::flush_announcements(const QString &watched)
{
    QVariantMap marker;
    if (watched == "Tool") {
        const int slot = overlay.toolbar->current_color_slot() == 1 ? 5 : 1;
        emit actions.select_color_slot(slot - 1);
        marker.insert("ColorSlot", slot);
    } else {
        const QString tool =
            overlay.canvas->current_tool == "freehand" ? QStringLiteral("laser") : "freehand";
        emit actions.select_tool(tool);
        marker.insert("Tool", tool);
    }
    return QTest::qWaitFor(
        [&] {
            return !properties_log.announced.isEmpty() && properties_log.announced.last() == marker;
        },
        10000);
}

// How many of the announcements since the log was last cleared name the property.
int TestBusInstanceClaim::announcements_of(const QString &name) const
{
    return int(
        std::count_if(properties_log.announced.begin(), properties_log.announced.end(),
                      [&name](const QVariantMap &changed) { return changed.contains(name); }));
}

void TestBusInstanceClaim::actions_write_the_settings_file_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // The rows build on each other: "narrower" expects 4 because "wider" has just stored 5, and
    // "fade on" expects true because "fade off" came before it. Run alone, "fade on" would be the
    // first toggle and store false.
    QTest::newRow("tool") << "SelectTool" << QVariantList{"circle"} << "tool"
                          << "circle";
    QTest::newRow("colour slot 3") << "SelectColorSlot" << QVariantList{3} << "color"
                                   << "#34c759";
    QTest::newRow("wider") << "WidthIncrease" << QVariantList{} << "width"
                           << "5";
    QTest::newRow("narrower") << "WidthDecrease" << QVariantList{} << "width"
                              << "4";
    QTest::newRow("fade off") << "ToggleFade" << QVariantList{} << "fade_enabled"
                              << "false";
    QTest::newRow("fade on") << "ToggleFade" << QVariantList{} << "fade_enabled"
                             << "true";
}

void TestBusInstanceClaim::actions_write_the_settings_file()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, args);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(call(method, args).type(), QDBusMessage::ReplyMessage);
    // Polled rather than read once, so a write that lands after the reply still counts.
    QTRY_COMPARE(stored(ini, key), value);
}

void TestBusInstanceClaim::actions_switch_mode_and_visibility()
{
    QCOMPARE(call("ToggleClickThrough").type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(overlay.click_through);
    QVERIFY(overlay.canvas->click_through);
    QCOMPARE(call("ToggleClickThrough").type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(!overlay.click_through);

    QCOMPARE(call("ToggleVisibility").type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(!overlay.isVisible());
    QCOMPARE(call("ToggleVisibility").type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(overlay.isVisible());
}

// A second start runs in a process of its own, where blocking on the answer
// is fine; here it gets a thread, so that this one can answer.
QString TestBusInstanceClaim::run_second_start()
{
    BusInstanceClaim second(bus.connect(QStringLiteral("second %1").arg(++second_starts)));
    CapturedOutput captured;
    std::atomic<bool> done{false};
    bool deferred = false;
    std::thread start([&] {
        deferred = defer_to_running(second);
        done = true;
    });
    const bool answered = QTest::qWaitFor([&] { return done.load(); }, 10000);
    start.join();
    if (!answered || !deferred)
        return QStringLiteral("(the second start did not defer)");
    return captured.text();
}

void TestBusInstanceClaim::second_start_shows_the_hidden_overlay()
{
    overlay.toggle_visibility();
    QVERIFY(!overlay.isVisible());
    const QString output = run_second_start();
    QTRY_VERIFY(overlay.isVisible());
    QVERIFY2(output.startsWith("Hinweis: ") && output.count('\n') == 1, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("läuft bereits")), qPrintable(output));
}

void TestBusInstanceClaim::second_start_leaves_a_shown_overlay_shown()
{
    QVERIFY(overlay.isVisible());
    overlay.toggle_click_through();
    run_second_start();
    // The property read is handled after all that the answered call set off.
    QCOMPARE(property("ClickThrough"), QVariant(true));
    QVERIFY(overlay.isVisible());
    QVERIFY(overlay.click_through);
    overlay.toggle_click_through();
}

void TestBusInstanceClaim::setters_change_only_what_differs_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("announcements");
    QTest::newRow("click-through on, twice") << "SetClickThrough" << true << "ClickThrough" << 1;
    QTest::newRow("click-through off while off")
        << "SetClickThrough" << false << "ClickThrough" << 0;
    QTest::newRow("hide, twice") << "SetVisible" << false << "Visible" << 1;
    QTest::newRow("show while shown") << "SetVisible" << true << "Visible" << 0;
    QTest::newRow("fade off, twice") << "SetFade" << false << "Fade" << 1;
    QTest::newRow("fade on while on") << "SetFade" << true << "Fade" << 0;
}

// Each row starts in drawing mode, shown, with fading on, and calls the
// setter twice with the same value.
void TestBusInstanceClaim::setters_change_only_what_differs()
{
    QFETCH(QString, method);
    QFETCH(bool, value);
    QFETCH(QString, name);
    QFETCH(int, announcements);
    QVERIFY(!overlay.click_through && overlay.isVisible() && overlay.canvas->fade_enabled);
    const bool before = property(name).toBool();
    QVERIFY(flush_announcements());
    properties_log.announced.clear();

    QCOMPARE(call(method, {value}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(call(method, {value}).type(), QDBusMessage::ReplyMessage);
    QVERIFY(flush_announcements());
    QCOMPARE(property(name).toBool(), value);
    QCOMPARE(announcements_of(name), announcements);
    const QMap<QString, bool> shown = {{"ClickThrough", overlay.click_through},
                                       {"Visible", overlay.isVisible()},
                                       {"Fade", overlay.canvas->fade_enabled}};
    QCOMPARE(shown.value(name), value);

    QCOMPARE(call(method, {before}).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(property(name).toBool(), before);
}

// The second call writes nothing: a value put into the file by hand in
// between stays, while a later change reaches the file.
void TestBusInstanceClaim::repeated_fade_setter_leaves_the_file_alone()
{
    const int width = overlay.canvas->current_width;
    QCOMPARE(call("SetFade", {false}).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(stored(ini, "fade_enabled"), QStringLiteral("false"));
    replace_in_file(ini, "fade_enabled=false", "fade_enabled=by-hand");

    QCOMPARE(call("SetFade", {false}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(call("WidthIncrease").type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(stored(ini, "width"), QString::number(width + 1));
    QCOMPARE(stored(ini, "fade_enabled"), QStringLiteral("by-hand"));
    QVERIFY(!overlay.canvas->fade_enabled);

    QCOMPARE(call("SetFade", {true}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(call("WidthDecrease").type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(stored(ini, "fade_enabled"), QStringLiteral("true"));
}

void TestBusInstanceClaim::properties_follow_every_trigger_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    Toolbar *toolbar = overlay.toolbar;
    const int width = overlay.canvas->current_width;
    const auto click = [](QAbstractButton *button) {
        return [button] { QTest::mouseClick(button, Qt::LeftButton); };
    };
    QTest::newRow("tool hotkey") << Trigger([this] { emit actions.select_tool("arrow"); }) << "Tool"
                                 << QVariant("arrow");
    QTest::newRow("tool button") << Trigger(click(toolbar->tool_group->buttons().value(1)))
                                 << "Tool" << QVariant("rect");
    QTest::newRow("colour hotkey")
        << Trigger([this] { emit actions.select_color_slot(3); }) << "ColorSlot" << QVariant(4);
    QTest::newRow("preset button")
        << Trigger(click(toolbar->color_group->buttons().value(1))) << "ColorSlot" << QVariant(2);
    QTest::newRow("width hotkey") << Trigger([this] { emit actions.width_increase(); }) << "Width"
                                  << QVariant(width + 1);
    QTest::newRow("width method") << Trigger([this] { call("WidthDecrease"); }) << "Width"
                                  << QVariant(width);
    QTest::newRow("click-through button")
        << Trigger(click(toolbar->power_btn)) << "ClickThrough" << QVariant(true);
    QTest::newRow("click-through hotkey")
        << Trigger([this] { emit actions.toggle_click_through(); }) << "ClickThrough"
        << QVariant(false);
    QTest::newRow("fade switch") << Trigger([toolbar] {
        QTest::mousePress(toolbar->fade_toggle, Qt::LeftButton);
    }) << "Fade" << QVariant(false);
    QTest::newRow("fade hotkey") << Trigger([this] { emit actions.toggle_fade(); }) << "Fade"
                                 << QVariant(true);
    QTest::newRow("visibility hotkey")
        << Trigger([this] { emit actions.toggle_visibility(); }) << "Visible" << QVariant(false);
    QTest::newRow("second start") << Trigger([this] { emit actions.show_overlay(); }) << "Visible"
                                  << QVariant(true);
}

// Each row's trigger changes one property: it reads the new value and one
// announcement carries it.
void TestBusInstanceClaim::properties_follow_every_trigger()
{
    QFETCH(Trigger, trigger);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QVERIFY(flush_announcements(name));
    properties_log.announced.clear();
    trigger();
    QVERIFY(flush_announcements(name));
    QCOMPARE(property(name), value);
    QCOMPARE(announcements_of(name), 1);
    QCOMPARE(properties_log.announced.first(), (QVariantMap{{name, value}}));
}

QTEST_MAIN(TestBusInstanceClaim)
#include "tst_businstanceclaim.moc"
