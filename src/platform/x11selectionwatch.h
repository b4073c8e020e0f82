// Watches a selection of the X11 screen that a desktop service owns while it
// runs (the compositing manager's _NET_WM_CM_S<screen>, the tray's
// _NET_SYSTEM_TRAY_S<screen>) and reports when its owner goes away or a new
// one takes it.
#pragma once

#include "platform/x11connection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <cstdint>
#include <functional>

// Reads the XFixes selection notices on Qt's own connection, on the GUI thread.
class X11SelectionWatch : public QAbstractNativeEventFilter
{
public:
    // Watches the selection named `prefix` followed by the screen's number.
    // Calls `changed` with true when a service takes the selection and with
    // false when it gives it up or ends; does nothing without XFixes.
    X11SelectionWatch(const QByteArray &prefix, std::function<void(bool owned)> changed);
    ~X11SelectionWatch() override;

    // The selection has an owner now.
    bool owned() const;
    // The selection named `prefix` and the screen's number has an owner now,
    // watched or not.
    static bool owned(const QByteArray &prefix);

    bool nativeEventFilter(const QByteArray &type, void *message,
                           NativeEventResult *result) override;

private:
    std::function<void(bool)> _changed;
    uint32_t _selection = 0;
    uint8_t _notify_event = 0;
    bool _installed = false;
};
