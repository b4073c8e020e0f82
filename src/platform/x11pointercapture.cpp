// The pointer grab of the overlay window while it shows only its ink.
#include "platform/x11pointercapture.h"

#include "platform/x11connection.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {
constexpr int RETRY_MS = 100;
}

X11PointerCapture::X11PointerCapture(QObject *parent)
    : QObject(parent)
{
    _retry.setSingleShot(true);
    _retry.setInterval(RETRY_MS);
    connect(&_retry, &QTimer::timeout, this, &X11PointerCapture::_grab);
    // A dialog or popup that closes may leave the grab ended by the toolkit.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (_wanted)
            _retry.start(0);
    });
}

void X11PointerCapture::set(QWidget *window, bool capture)
{
    xcb_connection_t *connection = x11_connection();
    if (!connection)
        return;
    const bool was = _wanted;
    _wanted = capture;
    _window = window;
    if (capture) {
        _grab();
        return;
    }
    _retry.stop();
    if (was) {
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
}

// Fails while the window is not yet viewable (just shown) and while another
// client holds the pointer; then it tries again shortly.
void X11PointerCapture::_grab()
{
    xcb_connection_t *connection = x11_connection();
    if (!_wanted || !_window || !_window->isVisible() || !connection)
        return;
    // An open popup holds a grab of the toolkit's own; the grab is taken again
    // when the popup closes and the focus window changes.
    if (QApplication::activePopupWidget())
        return;
    const auto native = static_cast<xcb_window_t>(_window->winId());
    const uint16_t events =
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    xcb_grab_pointer_reply_t *reply = xcb_grab_pointer_reply(
        connection,
        xcb_grab_pointer(connection, 1, native, events, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    if (!grabbed)
        _retry.start();
}
