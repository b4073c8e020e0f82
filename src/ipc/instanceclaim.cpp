#include "ipc/instanceclaim.h"

#include "ipc/businstanceclaim.h"
#include "ipc/nullinstanceclaim.h"
#include "ipc/sessionbus.h"

#ifdef VELLIMARK_X11_INSTANCE
#include "ipc/x11instanceclaim.h"
#endif

#include <QDBusConnection>

#include <iostream>

std::unique_ptr<InstanceClaim> InstanceClaim::create(Platform platform)
{
    if (SessionBus::available()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected())
            return std::make_unique<BusInstanceClaim>(bus);
    }
#ifdef VELLIMARK_X11_INSTANCE
    if (platform == Platform::X11)
        return std::make_unique<X11InstanceClaim>();
#endif
    (void)platform;
    return std::make_unique<NullInstanceClaim>();
}

bool InstanceClaim::defer_to_running()
{
    if (!already_running())
        return false;
    ask_running_to_show();
    std::cout << "Hinweis: Vellimark läuft bereits – das laufende Overlay wird angezeigt; "
                 "dieser zweite Start endet."
              << std::endl;
    return true;
}
