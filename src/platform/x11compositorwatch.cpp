// The compositing-manager selection, followed through XFixes.
#include "platform/x11compositorwatch.h"

#include "platform/x11connection.h"

#include <QByteArray>
#include <QCoreApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <utility>

namespace {

// Waits for the server's reply. The 0 makes the server create a name it does not know yet, so a
// selection can be watched before anyone has owned it; a failed request gives XCB_ATOM_NONE, which
// the callers test for.
xcb_atom_t intern(xcb_connection_t *connection, const QByteArray &name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The selection of the screen that Qt opened.
xcb_atom_t compositor_selection(xcb_connection_t *connection)
{
    // Screen 0 gives _NET_WM_CM_S0, screen 1 gives _NET_WM_CM_S1.
    return intern(connection, "_NET_WM_CM_S" + QByteArray::number(x11_screen_number()));
}

bool has_xfixes(xcb_connection_t *connection)
{
    // This reply belongs to xcb's cache and must not be freed, unlike the version reply below.
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return false;
    // A client must state the version it speaks before its first XFixes request.
    std::free(xcb_xfixes_query_version_reply(
        connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, 0), nullptr));
    return true;
}

} // namespace

X11CompositorWatch::X11CompositorWatch(std::function<void(bool)> changed)
    : _changed(std::move(changed))
{
    xcb_connection_t *connection = x11_connection();
    if (!connection || !has_xfixes(connection))
        return;
    // The server assigns extension event codes at run time, so the code to look for is the
    // extension's first one plus the notice's offset.
    _notify_event = xcb_get_extension_data(connection, &xcb_xfixes_id)->first_event +
                    XCB_XFIXES_SELECTION_NOTIFY;
    _selection = compositor_selection(connection);
    if (_selection == XCB_ATOM_NONE)
        return;
    xcb_xfixes_select_selection_input(connection, x11_root_window(), _selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(connection);
    // Reached only once the selection is known and the notices are requested; the early returns
    // above leave _installed false, so the destructor has nothing to remove.
    QCoreApplication::instance()->installNativeEventFilter(this);
    _installed = true;
}

bool X11CompositorWatch::selection_owned()
{
    xcb_connection_t *connection = x11_connection();
    if (!connection)
        return false;
    const xcb_atom_t selection = compositor_selection(connection);
    if (selection == XCB_ATOM_NONE)
        return false;
    // Asks the server afresh on each call, so the answer does not depend on a watch existing.
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

X11CompositorWatch::~X11CompositorWatch()
{
    // The application object may be gone before this one, hence the second test.
    if (_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11CompositorWatch::nativeEventFilter(const QByteArray &type, void *message,
                                           NativeEventResult *)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event that another client sent, so it is masked off before comparing:
    // 0xD7 becomes 0x57.
    if ((event->response_type & 0x7f) != _notify_event)
        return false;
    const auto *notify = static_cast<const xcb_xfixes_selection_notify_event_t *>(message);
    // Notices about other selections on this connection carry the same event code.
    if (notify->selection != _selection)
        return false;
    // A destroyed owner window or a closed owner leaves the selection without owner.
    const bool running = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                         notify->owner != XCB_NONE;
    // Runs the callback directly, while Qt is still dispatching the event.
    _changed(running);
    return false; // Qt follows the selection too
}
