// Calls a method of the program on the session bus COUNT times, as a script
// that drives the program would, at most 64 calls waiting at a time, and
// prints how many were answered and how many refused.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <cstdlib>
#include <functional>
#include <iostream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QDBusMessage call =
        QDBusMessage::createMethodCall("org.vellimark.Vellimark", "/org/vellimark/Vellimark",
                                       "org.vellimark.Vellimark", QString::fromLatin1(argv[1]));
    const int count = std::atoi(argv[2]);
    QDBusConnection bus = QDBusConnection::sessionBus();
    int sent = 0, answered = 0, refused = 0;
    std::function<void()> send_more = [&] {
        while (sent < count && sent - answered - refused < 64) {
            ++sent;
            auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 60000));
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [&](auto *finished) {
                ++(finished->isError() ? refused : answered);
                finished->deleteLater();
                if (answered + refused == count)
                    app.quit();
                else
                    send_more();
            });
        }
    };
    send_more();
    if (count > 0)
        app.exec();
    std::cout << "answered " << answered << " refused " << refused << std::endl;
    return 0;
}
