#include "ipc/businstanceclaim.h"

#include "hotkeys/hotkeybridge.h"
#include "hotkeys/hotkeysetup.h"
#include "ipc/busservice.h"
#include "shell/overlay.h"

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
    name_taken = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceNotRegistered;
}

BusInstanceClaim::~BusInstanceClaim()
{
    delete service;
}

// The actions get a bridge of their own, connected like the hotkeys' bridge,
// so that they work whether or not the hotkey facility is there.
void BusInstanceClaim::serve(Overlay &overlay)
{
    auto *bridge = new HotkeyBridge;
    service = new BusService(bridge, [&overlay] { show_overlay(overlay); });
    bridge->setParent(service);
    connect_hotkeys(bridge, overlay);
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
