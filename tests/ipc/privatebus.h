#pragma once

// A session bus of the test's own: a dbus-daemon started for the test and
// stopped with it, and named connections to it.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QtTest>

class PrivateBus
{
public:
    PrivateBus()
    {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
        if (daemon.waitForReadyRead(10000))
            address = QString::fromLatin1(daemon.readLine().trimmed());
    }

    ~PrivateBus()
    {
        for (const QString &name : names)
            QDBusConnection::disconnectFromBus(name);
        daemon.terminate();
        daemon.waitForFinished(5000);
    }

    // A new connection of its own; each name is used once.
    QDBusConnection connect(const QString &name)
    {
        names << name;
        return QDBusConnection::connectToBus(address, name);
    }

    QString address;

private:
    QProcess daemon;
    QStringList names;
};

// Calls a method without blocking this thread, which may be the one that
// has to answer, and returns the reply or the error.
inline QDBusMessage call_and_wait(const QDBusConnection &client, const QDBusMessage &call)
{
    QDBusPendingCall pending = client.asyncCall(call);
    const auto finished = [&pending] { return pending.isFinished(); };
    if (!QTest::qWaitFor(finished, 10000))
        return QDBusMessage::createError(QStringLiteral("test.Timeout"), QString());
    return pending.reply();
}
