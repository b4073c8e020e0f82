#pragma once

#include <QDBusAbstractAdaptor>

#include <functional>

// The interface org.vellimark.Vellimark.Instance, through which a second
// start asks the running program to show its overlay.
class InstanceAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vellimark.Vellimark.Instance")

public:
    // The adaptor becomes a child of the exported object; show runs on each call.
    InstanceAdaptor(QObject *exported, std::function<void()> show);

public slots:
    // Shows the overlay if it is hidden; nothing else changes.
    void Show();

private:
    const std::function<void()> show;
};
