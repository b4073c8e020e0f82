// When the compositing manager is missing or goes away, the user is told once.
#include "shell/compositornotice.h"

#include "common/noticewriter.h"
#include "platform/desktopintegration.h"

#include <QTimer>

// Keeps references only, so the integration and the writer must outlive this object.
CompositorNotice::CompositorNotice(DesktopIntegration &desktop, NoticeWriter &notices,
                                   QObject *parent)
    : QObject(parent)
    , _desktop(desktop)
    , _notices(notices)
{}

void CompositorNotice::start()
{
    QTimer::singleShot(0, this, [this] {
        // Watching begins before the first check, so that a manager that ends in between is not
        // missed.
        _desktop.watch_compositor([this](bool running) { _compositor_changed(running); });
        _compositor_changed(!_desktop.compositor_missing());
    });
}

void CompositorNotice::_compositor_changed(bool running)
{
    // A running manager rearms the notice. For the sequence false, false, true, false it is
    // printed at the first and the last.
    if (running) {
        _reported = false;
        return;
    }
    if (_reported)
        return;
    _reported = true;
    _notices.print(
        QStringLiteral("Hinweis: Kein Compositing-Manager aktiv – Zeichnungen erscheinen ohne "
                       "Transparenz und verschwinden ohne Ausblenden. Für beides bitte einen "
                       "Compositor starten (z. B. picom oder xcompmgr) oder Compositing in der "
                       "Desktop-Umgebung einschalten."));
}
