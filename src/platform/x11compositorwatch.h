// Watches the X11 compositing-manager selection (_NET_WM_CM_S<screen>) and
// reports when its owner goes away or a new one takes it.
#pragma once

#include "platform/x11connection.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

// Reads the XFixes selection notices on Qt's own connection, on the GUI thread.
class X11CompositorWatch : public QAbstractNativeEventFilter
{
public:
    // Calls `changed` with true when a compositing manager takes the selection
    // and with false when it gives it up or ends; does nothing without XFixes.
    explicit X11CompositorWatch(std::function<void(bool running)> changed);
    ~X11CompositorWatch() override;

    // A compositing manager holds the selection now.
    static bool selection_owned();

    bool nativeEventFilter(const QByteArray &type, void *message,
                           NativeEventResult *result) override;

private:
    std::function<void(bool)> _changed;
    uint32_t _selection = 0;
    uint8_t _notify_event = 0;
    bool _installed = false;
};
