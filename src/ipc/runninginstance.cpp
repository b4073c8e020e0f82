/*
 * Ends a second start in favour of the running one: the request to show goes out first, then the
 * notice is printed.
 */
#include "ipc/runninginstance.h"

#include "common/noticewriter.h"
#include "ipc/instanceclaim.h"

bool defer_to_running(InstanceClaim &claim)
{
    if (!claim.already_running())
        return false;
    claim.ask_running_to_show();
    NoticeWriter::standard_output().print(
        QStringLiteral("Hinweis: Vellimark läuft bereits – das laufende Overlay wird angezeigt; "
                       "dieser zweite Start endet."));
    return true;
}
