#include "ipc/instanceclaim.h"

#include "common/noticewriter.h"
#include "ipc/businstanceclaim.h"
#include "ipc/jointinstanceclaim.h"
#include "ipc/nullinstanceclaim.h"
#include "ipc/sessionbus.h"

#ifdef VELLIMARK_X11_INSTANCE
#include "ipc/x11instanceclaim.h"
#endif

#include <QDBusConnection>

// The bus name and the X11 display are both claimed: two copies on one
// display with different buses, or one with a bus and one without, still
// find each other.
std::unique_ptr<InstanceClaim> InstanceClaim::create(Platform platform)
{
    std::vector<std::unique_ptr<InstanceClaim>> claims;
    if (SessionBus::available()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected())
            claims.push_back(std::make_unique<BusInstanceClaim>(bus));
    }
#ifdef VELLIMARK_X11_INSTANCE
    if (platform == Platform::X11)
        claims.push_back(std::make_unique<X11InstanceClaim>());
#endif
    (void)platform;
    if (claims.empty())
        return std::make_unique<NullInstanceClaim>();
    if (claims.size() == 1)
        return std::move(claims.front());
    return std::make_unique<JointInstanceClaim>(std::move(claims));
}

bool InstanceClaim::defer_to_running()
{
    if (!already_running())
        return false;
    ask_running_to_show();
    NoticeWriter::standard_output().print(
        QStringLiteral("Hinweis: Vellimark läuft bereits – das laufende Overlay wird angezeigt; "
                       "dieser zweite Start endet."));
    return true;
}
