/*
 * Uses ownership of a bus name to tell a first start from a second one. The constructor tries for
 * the name once and already_running() reports that outcome; the owner then exports its actions
 * with serve(), while a later start sends the owner a "Show" call over the same connection.
 */
#include "ipc/businstanceclaim.h"

#include "ipc/busservice.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {

// How long a second start waits for the running program's answer.
constexpr int SHOW_TIMEOUT_MS = 5000;

} // namespace

BusInstanceClaim::BusInstanceClaim(const QDBusConnection &bus_)
    : bus(bus_)
{
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(QString::fromLatin1(BUS_NAME),
                                         QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    // A failed request gives an invalid reply and leaves name_taken false, so a bus error does not
    // count as another running instance.
    name_taken = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceNotRegistered;
}

BusInstanceClaim::~BusInstanceClaim()
{
    delete service;
}

void BusInstanceClaim::serve(Actions &actions)
{
    service = new BusService(actions);
    service->export_on(bus);
}

bool BusInstanceClaim::already_running() const
{
    return name_taken;
}

void BusInstanceClaim::ask_running_to_show()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(BUS_NAME), QString::fromLatin1(BUS_OBJECT_PATH),
        QString::fromLatin1(BUS_INSTANCE_INTERFACE), QStringLiteral("Show"));
    bus.call(call, QDBus::Block, SHOW_TIMEOUT_MS);
}
