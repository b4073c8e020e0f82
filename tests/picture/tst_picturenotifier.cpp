// The notifications of the pictures, as a notification service of the test's
// own receives them on a bus of the test's own, and the folder that its
// action opens.

#include "../ipc/privatebus.h"
#include "actions/actions.h"
#include "picture/picturenotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QUrl>
#include <QtTest>

namespace {

// The same text serves as the bus name that is claimed and as the interface of the signals in
// emit_from().
const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
const QString PATH = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

// A desktop's notification service: keeps what it is asked to show.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One call of Notify, reduced to the arguments that the tests compare, with the id that was
    // given back for it.
    struct Notice
    {
        uint id;
        QString app_name;
        QString summary;
        QString body;
        QStringList actions;
    };
    QVector<Notice> received;

public slots:
    // The slot is exported as a D-Bus method, so its name, the order of its parameters and their
    // types form the signature that callers have to match. The unnamed parameters are accepted and
    // dropped, and the return value travels back as the reply.
    uint Notify(const QString &app_name, uint, const QString &, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &, int)
    {
        // The ids run 40, 41, 42 and so differ from the positions in the list; a program that
        // mixed up the two would be noticed.
        const uint id = 40 + uint(received.size());
        received.append({id, app_name, summary, body, actions});
        return id;
    }
};

// Stands in for the desktop's file manager.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // Found by its name, which init() passes as the text "open". After a renaming the compiler
    // would not notice that the handler is gone.
    void open(const QUrl &url) { urls << url; }
};

class TestPictureNotifier : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void each_outcome_is_shown_data();
    void each_outcome_is_shown();
    void the_action_opens_the_folder_of_its_picture();

private:
    // Sends a notification signal over the given connection, which decides whom the receiver sees
    // as the sender. The last argument is the action's key for ActionInvoked and the reason for
    // NotificationClosed.
    void emit_from(QDBusConnection &connection, const QString &name, uint id,
                   const QVariant &second);

    std::unique_ptr<PrivateBus> _bus;
    std::unique_ptr<FakeNotifications> _service;
    // The empty name makes this a connection to nothing until init() assigns a real one.
    QDBusConnection _server{QString()};
    OpenedUrls _opened;
};

// Runs before each test and each data row, so every one of them starts with a fresh bus and ids
// from 40 on.
void TestPictureNotifier::init()
{
    _bus = std::make_unique<PrivateBus>();
    QVERIFY(!_bus->address.isEmpty());
    _service = std::make_unique<FakeNotifications>();
    _server = _bus->connect(QStringLiteral("server"));
    // The object is there before the name is claimed, so whoever finds the service on the bus can
    // call it at once.
    QVERIFY(_server.registerObject(PATH, _service.get(), QDBusConnection::ExportAllSlots));
    QVERIFY(_server.registerService(SERVICE));
    // From here on, opening a file URL ends in _opened and starts no file manager on the machine
    // running the test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &_opened, "open");
    // _opened lives as long as the test object, so the URLs of an earlier test would otherwise
    // still be counted.
    _opened.urls.clear();
}

void TestPictureNotifier::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Gives up this handle on the connection before the bus behind it goes. The service object is
    // destroyed last, when no call can reach it any more.
    _server = QDBusConnection(QString());
    _bus.reset();
    _service.reset();
}

void TestPictureNotifier::emit_from(QDBusConnection &connection, const QString &name, uint id,
                                    const QVariant &second)
{
    QDBusMessage signal = QDBusMessage::createSignal(PATH, SERVICE, name);
    // A QVariant is appended as the value it holds, so the text or number goes out with its own
    // D-Bus type and not wrapped as a variant.
    signal << id << second;
    QVERIFY(connection.send(signal));
}

void TestPictureNotifier::each_outcome_is_shown_data()
{
    // 0 is saved, 1 not saved, and any other value copied.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("actions");
    const QString opens = QStringLiteral("Ordner öffnen");
    // The actions come in pairs of key and label: "default" and "open-folder" carry the same label
    // and both lead to the folder.
    QTest::newRow("saved: the path, and the folder to open")
        << 0 << "Bild gespeichert"
        << "/home/anna/Bilder/Vellimark 1.png"
        << QStringList{"default", opens, "open-folder", opens};
    QTest::newRow("not saved: the reason")
        << 1 << "Bild nicht gespeichert"
        << "Bild konnte nicht in '/nur/lesen' gespeichert werden (Zugriff verweigert)"
        << QStringList();
    QTest::newRow("copied") << 2 << "Bild kopiert"
                            << "Das Bild liegt in der Zwischenablage." << QStringList();
}

void TestPictureNotifier::each_outcome_is_shown()
{
    QFETCH(int, outcome);
    QFETCH(QString, summary);
    QFETCH(QString, body);
    QFETCH(QStringList, actions);
    Actions hub;
    const PictureNotifier notifier(hub, _bus->connect(QStringLiteral("program")));
    // The body column is also what goes into the signal, so path and reason have to arrive in the
    // notification unchanged.
    if (outcome == 0)
        emit hub.picture_saved(3, body);
    else if (outcome == 1)
        emit hub.picture_not_saved(3, body);
    else
        emit hub.picture_copied();
    // The call travels over the bus and is answered in the event loop, so nothing has been
    // received yet right after the signal.
    QTRY_COMPARE(_service->received.size(), 1);
    const FakeNotifications::Notice &notice = _service->received.first();
    QCOMPARE(notice.app_name, QStringLiteral("Vellimark"));
    QCOMPARE(notice.summary, summary);
    QCOMPARE(notice.body, body);
    QCOMPARE(notice.actions, actions);
}

// Only the service's own signal for a notification still shown opens a folder.
void TestPictureNotifier::the_action_opens_the_folder_of_its_picture()
{
    Actions hub;
    const PictureNotifier notifier(hub, _bus->connect(QStringLiteral("program")));
    emit hub.picture_saved(0, QStringLiteral("/home/anna/Bilder/eins.png"));
    emit hub.picture_saved(0, QStringLiteral("/tmp/zwei.png"));
    emit hub.picture_not_saved(0, QStringLiteral("kein Platz"));
    // The ids can be read once all three calls have arrived; they are 40, 41 and 42 in the order
    // of the signals above.
    QTRY_COMPARE(_service->received.size(), 3);
    const uint first = _service->received[0].id;
    const uint second = _service->received[1].id;
    const uint failed = _service->received[2].id;

    // The same path, interface and id as the real service would use, but from another connection,
    // so the sender is all that gives it away.
    QDBusConnection impostor = _bus->connect(QStringLiteral("impostor"));
    emit_from(impostor, QStringLiteral("ActionInvoked"), first, QStringLiteral("open-folder"));
    // Three signals from the service follow, of which the last one alone may open something: the
    // failed save has no folder, and "something-else" is no key that was offered. One connection's
    // messages keep their order, so once /tmp is open the two before it have been dealt with.
    emit_from(_server, QStringLiteral("ActionInvoked"), failed, QStringLiteral("default"));
    emit_from(_server, QStringLiteral("ActionInvoked"), first, QStringLiteral("something-else"));
    emit_from(_server, QStringLiteral("ActionInvoked"), second, QStringLiteral("default"));
    QTRY_COMPARE(_opened.urls, QList<QUrl>{QUrl::fromLocalFile("/tmp")});

    // After it is closed, the second notification's action must do nothing, while the first still
    // works. If the closed one were still obeyed, /tmp would be opened again and the last URL or
    // the count would be wrong.
    emit_from(_server, QStringLiteral("NotificationClosed"), second, uint(2));
    emit_from(_server, QStringLiteral("ActionInvoked"), second, QStringLiteral("default"));
    emit_from(_server, QStringLiteral("ActionInvoked"), first, QStringLiteral("open-folder"));
    QTRY_COMPARE(_opened.urls.size(), 2);
    QCOMPARE(_opened.urls.last(), QUrl::fromLocalFile("/home/anna/Bilder"));
}

QTEST_MAIN(TestPictureNotifier)
#include "tst_picturenotifier.moc"
