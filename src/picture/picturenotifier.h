#pragma once

// Tells the desktop where each picture went, in a notification of the
// desktop's notification service (org.freedesktop.Notifications), besides
// the line on standard output. Where the session has no such service,
// nothing is shown and nothing is said.

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

class Actions;

class PictureNotifier : public QObject
{
    Q_OBJECT

public:
    // Follows the pictures of the actions; talks to the service on `bus`.
    PictureNotifier(Actions &actions, const QDBusConnection &bus, QObject *parent = nullptr);

private slots:
    // The service's signals, from the service alone.
    void _action_invoked(uint id, const QString &action);
    void _closed(uint id, uint reason);

private:
    void _saved(const QString &path);
    void _not_saved(const QString &reason);
    void _copied();
    // Sends the notification without waiting for the answer; a saved
    // picture's folder is opened when its notification's action is invoked.
    void _notify(const QString &summary, const QString &body, const QString &folder = {});

    QDBusConnection _bus;
    // The folder of each notification of a saved picture that is still shown.
    QHash<uint, QString> _folders;
};
