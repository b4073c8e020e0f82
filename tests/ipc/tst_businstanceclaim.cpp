// The instance claim on a session bus, with a real overlay: the first start
// owns the name and its actions run the hotkeys' path into the settings
// file; a second start finds the name taken, shows the hidden overlay and
// says so in one notice.
#include "actions/actions.h"
#include "annotation/canvas.h"
#include "controls/toolbar.h"
#include "ipc/businstanceclaim.h"
#include "ipc/busservice.h"
#include "privatebus.h"
#include "shell/overlay.h"

#include <QtTest>

#include <atomic>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

// "value" of a "key=value" line of the settings file, empty when there is none.
QString stored(const QString &ini, const QString &key)
{
    QFile file(ini);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (const QString &line : lines) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return QString();
}

} // namespace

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

private:
    QDBusMessage call(const QString &method, const QVariantList &args = {});
    QString run_second_start();

    PrivateBus bus;
    QTemporaryDir folder;
    QString ini = folder.filePath(QStringLiteral("settings.ini"));
    Actions actions;
    Overlay overlay{ini, actions};
    std::unique_ptr<BusInstanceClaim> first;
    QDBusConnection client{QString()};
    int second_starts = 0;
};

void TestBusInstanceClaim::initTestCase()
{
    QVERIFY2(!bus.address.isEmpty(), "dbus-daemon did not start");
    first = std::make_unique<BusInstanceClaim>(bus.connect(QStringLiteral("first")));
    QVERIFY(!first->already_running());
    overlay.show();
    first->serve(actions);
    client = bus.connect(QStringLiteral("client"));
}

QDBusMessage TestBusInstanceClaim::call(const QString &method, const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(BUS_NAME),
                                                          QString::fromLatin1(BUS_OBJECT_PATH),
                                                          QString::fromLatin1(BUS_NAME), method);
    message.setArguments(args);
    return call_and_wait(client, message);
}

void TestBusInstanceClaim::actions_write_the_settings_file_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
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
    std::ostringstream captured;
    std::streambuf *original = std::cout.rdbuf(captured.rdbuf());
    std::atomic<bool> done{false};
    bool deferred = false;
    std::thread start([&] {
        deferred = second.defer_to_running();
        done = true;
    });
    const bool answered = QTest::qWaitFor([&] { return done.load(); }, 10000);
    start.join();
    std::cout.rdbuf(original);
    if (!answered || !deferred)
        return QStringLiteral("(the second start did not defer)");
    return QString::fromStdString(captured.str());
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
    QTest::qWait(100);
    QVERIFY(overlay.isVisible());
    QVERIFY(overlay.click_through);
    overlay.toggle_click_through();
}

QTEST_MAIN(TestBusInstanceClaim)
#include "tst_businstanceclaim.moc"
