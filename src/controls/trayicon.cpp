// The program's icon in the desktop's tray.
#include "controls/trayicon.h"

#include "actions/actions.h"
#include "common/appinfo.h"
#include "controls/appicon.h"
#include "platform/desktopintegration.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QSystemTrayIcon>

namespace {

const QString WATCHER_SERVICE = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WATCHER_PATH = QStringLiteral("/StatusNotifierWatcher");

// The application icon, drawn from its SVG at the sizes trays ask for.
QIcon application_icon()
{
    // The SVG is rendered afresh for each size instead of scaling one picture, so small tray icons
    // stay sharp; the renderer is built once and shared by the passes.
    QSvgRenderer renderer{QByteArray(APP_ICON_SVG)};
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // Painting ends before the icon takes the pixmap, so that nothing is still drawing on it
        // when it is copied.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

TrayIcon::TrayIcon(Actions &actions, DesktopIntegration &desktop, QObject *parent)
    : QObject(parent)
    , menu(actions)
    , _actions(actions)
{
    _watch_for_watcher();
    // The desktop integration outlives the icon.
    desktop.watch_tray([icon = QPointer<TrayIcon>(this)] {
        if (icon)
            icon->_show();
    });
}

// Defined here because the header only forward-declares QSystemTrayIcon, and the unique_ptr needs
// the whole type to delete it. Members end in reverse order, so the icon goes before the menu it
// points to.
TrayIcon::~TrayIcon() = default;

// The toolkit takes a watcher only with a panel registered as its host.
void TrayIcon::_watch_for_watcher()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus no watcher can be asked; the callback given to the desktop integration
    // is then the one remaining way to an icon.
    if (!bus.isConnected())
        return;
    auto *watcher = new QDBusServiceWatcher(WATCHER_SERVICE, bus,
                                            QDBusServiceWatcher::WatchForRegistration, this);
    // Two events can make a tray usable: the watcher takes its name, or a panel registers as host
    // with a watcher already running. Both lead to the same question.
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &TrayIcon::_ask_watcher);
    bus.connect(WATCHER_SERVICE, WATCHER_PATH, WATCHER_SERVICE,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(_ask_watcher()));
    // The signals tell only of later changes, so a watcher already there is asked now. Asking
    // after subscribing leaves no gap in which a host could register unnoticed.
    _ask_watcher();
}

void TrayIcon::_ask_watcher()
{
    if (_icon)
        return;
    QDBusMessage get = QDBusMessage::createMethodCall(
        WATCHER_SERVICE, WATCHER_PATH, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << WATCHER_SERVICE << QStringLiteral("IsStatusNotifierHostRegistered");
    // Without waiting: whoever owns the name is outside the program.
    auto *call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        const QDBusPendingReply<QDBusVariant> reply = *done;
        done->deleteLater();
        // With no watcher on the bus the reply is an error and thus invalid; no icon is made, and
        // the next signal asks again.
        if (reply.isValid() && reply.value().variant().toBool())
            _show();
    });
}

void TrayIcon::_show()
{
    // Checked again here, since several questions may be under way at once and the desktop
    // integration calls this directly; the first to arrive makes the icon.
    if (_icon)
        return;
    _icon = std::make_unique<QSystemTrayIcon>(application_icon());
    _icon->setToolTip(QString::fromLatin1(APP_NAME));
    // The tray icon does not take ownership of the menu, which stays a member of this object.
    _icon->setContextMenu(&menu);
    connect(_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    emit _actions.toggle_visibility();
            });
    _icon->show();
}
