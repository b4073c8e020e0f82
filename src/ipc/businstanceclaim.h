#pragma once

#include "ipc/instanceclaim.h"

#include <QDBusConnection>

class BusService;

// The instance claim of a session with a bus: owning the bus name
// org.vellimark.Vellimark. The instance that owns it exports the hotkey
// actions there.
class BusInstanceClaim : public InstanceClaim
{
public:
    // Requests the name at once, without queueing for it.
    explicit BusInstanceClaim(const QDBusConnection &bus);
    ~BusInstanceClaim() override;

    void serve(Actions &actions) override;
    bool already_running() const override;
    void ask_running_to_show() override;

private:
    QDBusConnection bus;
    bool name_taken = false;
    BusService *service = nullptr;
};
