#pragma once

#include "ipc/instanceclaim.h"
#include "platform/x11connection.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>

// The instance claim on an X11 display, with or without a session bus: owning
// the selection _VELLIMARK_INSTANCE of the display, through a small unmapped
// window on the toolkit's own X connection. The server drops the claim when
// the program ends, however it ends. A later start sends that window a
// _VELLIMARK_SHOW client message.
class X11InstanceClaim : public InstanceClaim, private QAbstractNativeEventFilter
{
public:
    X11InstanceClaim();
    ~X11InstanceClaim() override;

    void serve(Actions &actions) override;
    bool already_running() const override;
    void ask_running_to_show() override;

private:
    bool nativeEventFilter(const QByteArray &type, void *message,
                           NativeEventResult *result) override;

    uint32_t selection = 0;
    uint32_t show_request = 0;
    // The running instance's window, or ours once the claim is ours.
    uint32_t owner = 0;
    bool ours = false;
    Actions *actions = nullptr;
};
