// Calls SelectTool on the bus at the address given with a tool name of the
// given number of mebibytes, from a process of its own as a real caller would,
// and prints the length of the error message that comes back.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <iostream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), "huge");
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.vellimark.Vellimark", "/org/vellimark/Vellimark",
                                       "org.vellimark.Vellimark", "SelectTool");
    call.setArguments({QString(std::atoi(argv[2]) * 1024 * 1024, QLatin1Char('x'))});
    const QDBusMessage reply = bus.call(call, QDBus::Block, 20000);
    std::cout << reply.errorName().toStdString() << ' ' << reply.errorMessage().size() << std::endl;
    return 0;
}
