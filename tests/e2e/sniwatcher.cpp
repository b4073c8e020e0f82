// The tray of a desktop that speaks StatusNotifierItem, on the session bus:
// owns org.kde.StatusNotifierWatcher, says that a host is there, and prints
// "item SERVICE" for each item that registers. Prints "ready" once it owns
// the name; ends on SIGTERM.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QStringList>

#include <iostream>

class Watcher : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registered_items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ host_registered)
    Q_PROPERTY(int ProtocolVersion READ protocol_version)

public:
    QStringList registered_items() const { return _items; }
    bool host_registered() const { return true; }
    int protocol_version() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString &service)
    {
        // An item names its bus service, or only its object path on the caller's.
        const QString item = service.startsWith('/') ? message().service() + service : service;
        _items << item;
        std::cout << "item " << item.toStdString() << std::endl;
        emit StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    QStringList _items;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Watcher watcher;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                           QDBusConnection::ExportAllSignals);
    if (!bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::cerr << "the watcher's name is taken" << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    return app.exec();
}

#include "sniwatcher.moc"
