#pragma once

// A record of the PropertiesChanged signals of the program's object, as a
// client on the bus receives them.

#include "ipc/busservice.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>
#include <QVector>

class PropertiesLog : public QObject
{
    Q_OBJECT

public:
    // Listens on the client's connection; false when the match was refused.
    bool listen(QDBusConnection &client)
    {
        return client.connect(QString(), QString::fromLatin1(BUS_OBJECT_PATH),
                              QStringLiteral("org.freedesktop.DBus.Properties"),
                              QStringLiteral("PropertiesChanged"), this,
                              SLOT(changed(QString, QVariantMap, QStringList)));
    }

    // The changed properties of each signal, in arrival order.
    QVector<QVariantMap> announced;
    QStringList interfaces;
    QStringList invalidated;

public slots:
    void changed(const QString &interface, const QVariantMap &properties,
                 const QStringList &invalidated_names)
    {
        interfaces << interface;
        announced << properties;
        invalidated << invalidated_names;
    }
};
