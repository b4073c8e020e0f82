/*
 * Sends one asynchronous query to GNOME Shell and turns the answer into a notice or into silence.
 * The answer comes back through the event loop and is passed to gnome_extension_notice(), which
 * works on the map alone and needs no bus. SessionBus::decide() has to run first, because until
 * then SessionBus::available() is false and no query is sent.
 */
#include "ipc/gnomeextensioncheck.h"

#include "common/noticewriter.h"
#include "ipc/sessionbus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

// The shell's ExtensionState for an extension that is running.
constexpr int EXTENSION_ENABLED = 1;

} // namespace

std::optional<QString> gnome_extension_notice(const QVariantMap &info)
{
    // A missing "state" converts to 0, which differs from 1, so an empty map yields the notice
    // too.
    if (info.value(QStringLiteral("state")).toInt() == EXTENSION_ENABLED)
        return std::nullopt;
    return QStringLiteral(
               "Hinweis: Unter GNOME auf Wayland braucht das Overlay die "
               "GNOME-Shell-Erweiterung von Vellimark, sonst bleibt die obere Leiste "
               "frei, Klicks gehen im Klick-durch-Modus nicht durch und die Hotkeys "
               "wirken nur über X11-Fenstern. Einschalten mit: gnome-extensions enable %1")
        .arg(QLatin1String(GNOME_EXTENSION_UUID));
}

void check_gnome_extension(NoticeWriter &notices)
{
    if (!SessionBus::available())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("/org/gnome/Shell/Extensions"),
        QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("GetExtensionInfo"));
    call << QString::fromLatin1(GNOME_EXTENSION_UUID);
    // The watcher has to outlive this function, so the application object owns it until the answer
    // arrives.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    // The lambda keeps a reference to notices, so the writer must still exist when the answer
    // comes.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [&notices](QDBusPendingCallWatcher *finished) {
                         const QDBusPendingReply<QVariantMap> reply = *finished;
                         // A shell without the interface cannot load the extension either.
                         const QVariantMap info = reply.isValid() ? reply.value() : QVariantMap();
                         if (const std::optional<QString> notice = gnome_extension_notice(info))
                             notices.print(*notice);
                         // Deletion waits for the event loop because the watcher is still emitting
                         // its signal here.
                         finished->deleteLater();
                     });
}
