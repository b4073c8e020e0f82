// A desktop's notification service on the session bus: owns
// org.freedesktop.Notifications, prints "notice SUMMARY|BODY|ACTIONS" for each
// notification (the action keys and labels joined by commas), and invokes
// the last action of each notification that has one, as a user who clicks
// its button. Prints "ready" once it owns the name; ends on SIGTERM.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <iostream>

class Notifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public slots:
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &, int)
    {
        const uint id = ++_last_id;
        std::cout << "notice " << summary.toStdString() << '|' << body.toStdString() << '|'
                  << actions.join(',').toStdString() << std::endl;
        if (actions.size() >= 2) {
            const QString key = actions[actions.size() - 2];
            QTimer::singleShot(0, this, [this, id, key] { emit ActionInvoked(id, key); });
        }
        return id;
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

signals:
    void ActionInvoked(uint id, const QString &action_key);
    void NotificationClosed(uint id, uint reason);

private:
    uint _last_id = 0;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Notifications notifications;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    if (!bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::cerr << "the notification service's name is taken" << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    return app.exec();
}

#include "notificationserver.moc"
