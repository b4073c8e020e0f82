/*
 * Turns the outcome signals of Actions into calls to the notification service on D-Bus. Each call
 * is sent without waiting, and the id in its reply becomes the key under which a saved picture's
 * folder is kept in `_folders`. The service's later signals bring that id back: an invoked action
 * looks the folder up and opens it, a closed notification drops the entry.
 */
#include "picture/picturenotifier.h"

#include "actions/actions.h"
#include "common/appinfo.h"
#include "common/noticewriter.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>

namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
const QString PATH = QStringLiteral("/org/freedesktop/Notifications");
const QString INTERFACE = SERVICE;
const QString OPEN_FOLDER = QStringLiteral("open-folder");
// The key of a click on the notification itself.
const QString DEFAULT_ACTION = QStringLiteral("default");
const QString APP_ID = QStringLiteral("org.vellimark.Vellimark");
// The service's own choice of how long a notification shows.
constexpr int SERVICE_TIMEOUT = -1;

} // namespace

PictureNotifier::PictureNotifier(Actions &actions, const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , _bus(bus)
{
    connect(&actions, &Actions::picture_saved, this,
            [this](quint64, const QString &path) { _saved(path); });
    connect(&actions, &Actions::picture_not_saved, this,
            [this](quint64, const QString &reason) { _not_saved(reason); });
    connect(&actions, &Actions::picture_copied, this, &PictureNotifier::_copied);
    // The connections above stay in place without a bus; _notify checks again and ends there.
    if (!_bus.isConnected())
        return;
    // D-Bus slots are found by their signature at run time, so a renamed slot or changed argument
    // types would still compile but no longer be connected.
    _bus.connect(SERVICE, PATH, INTERFACE, QStringLiteral("ActionInvoked"), this,
                 SLOT(_action_invoked(uint, QString)));
    _bus.connect(SERVICE, PATH, INTERFACE, QStringLiteral("NotificationClosed"), this,
                 SLOT(_closed(uint, uint)));
}

void PictureNotifier::_saved(const QString &path)
{
    // The folder comes from the path as it arrived, not from the text prepared for display:
    // "/a/b.png" gives "/a".
    _notify(tr("Bild gespeichert"), NoticeWriter::printable_line(QDir::toNativeSeparators(path)),
            QFileInfo(path).absolutePath());
}

void PictureNotifier::_not_saved(const QString &reason)
{
    _notify(tr("Bild nicht gespeichert"), reason);
}

void PictureNotifier::_copied()
{
    _notify(tr("Bild kopiert"), tr("Das Bild liegt in der Zwischenablage."));
}

void PictureNotifier::_notify(const QString &summary, const QString &body, const QString &folder)
{
    if (!_bus.isConnected())
        return;
    QStringList actions;
    // The list is flat, key then label, so two actions make four strings. Without a folder it
    // stays empty and the notification offers nothing to open.
    if (!folder.isEmpty())
        actions << DEFAULT_ACTION << tr("Ordner öffnen") << OPEN_FOLDER << tr("Ordner öffnen");
    QDBusMessage notify =
        QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), APP_ID}};
    // Order and types must match the service's Notify method. The 0 is the id to replace, meaning
    // none, and needs uint() because a plain 0 would be sent as a signed integer.
    notify << QString::fromLatin1(APP_NAME) << uint(0) << APP_ID << summary << body << actions
           << hints << SERVICE_TIMEOUT;
    // Without waiting: the service is outside the program, and may be slow or missing.
    auto *call = new QDBusPendingCallWatcher(_bus.asyncCall(notify), this);
    // The id is known only once the reply is in, so the folder is captured by value until then. An
    // error reply leaves no entry.
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, folder](QDBusPendingCallWatcher *done) {
                const QDBusPendingReply<uint> reply = *done;
                done->deleteLater();
                if (reply.isValid() && !folder.isEmpty())
                    _folders.insert(reply.value(), folder);
            });
}

void PictureNotifier::_action_invoked(uint id, const QString &action)
{
    // Signals about other programs' notifications can arrive here too; value() gives an empty
    // string for an unknown id and adds nothing.
    const QString folder = _folders.value(id);
    if (folder.isEmpty() || (action != OPEN_FOLDER && action != DEFAULT_ACTION))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void PictureNotifier::_closed(uint id, uint)
{
    _folders.remove(id);
}
