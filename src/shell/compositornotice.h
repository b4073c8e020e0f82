// The notice on standard output that translucent windows are not composited,
// so that the overlay shows its ink without translucency and without fading.
#pragma once

#include <QObject>

class DesktopIntegration;
class NoticeWriter;

class CompositorNotice : public QObject
{
    Q_OBJECT

public:
    CompositorNotice(DesktopIntegration &desktop, NoticeWriter &notices, QObject *parent = nullptr);

    // From the event loop's next turn, after every notice of the start-up: the
    // notice when no compositor runs, then once each time it goes away. A
    // compositor that comes back is not reported.
    void start();

private:
    void _compositor_changed(bool running);

    DesktopIntegration &_desktop;
    NoticeWriter &_notices;
    bool _reported = false;
};
