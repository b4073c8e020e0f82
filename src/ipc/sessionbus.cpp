#include "ipc/sessionbus.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>

namespace {

bool bus_found = false;

bool is_socket(const QByteArray &path)
{
    struct stat info;
    return stat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool bus_present()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QByteArray runtime_dir = qgetenv("XDG_RUNTIME_DIR");
    return !runtime_dir.isEmpty() && is_socket(runtime_dir + "/bus");
}

} // namespace

void SessionBus::decide()
{
    bus_found = bus_present();
    // The bus library's fallback for an unset address is to autolaunch a
    // bus; an address of a kind it does not know makes it fail instead, and
    // the toolkit's own uses of the bus (accessibility) go without it.
    if (!bus_found)
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

bool SessionBus::available()
{
    return bus_found;
}
