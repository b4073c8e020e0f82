/*
 * Uses ownership of an X selection to tell whether another instance is on the display, and client
 * messages to reach it. The constructor settles the outcome once in owner and ours, and the other
 * methods only read these. The holder calls serve() to start listening through a native event
 * filter; a later start calls ask_running_to_show(), whose message arrives in the holder's
 * nativeEventFilter(). Both sides must use the same two atom names.
 */
#include "ipc/x11instanceclaim.h"

#include "actions/actions.h"
#include "platform/x11connection.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb allocates replies with malloc and leaves freeing to the caller, so delete would be the wrong
// release.
struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

xcb_atom_t intern(xcb_connection_t *connection, const char *name)
{
    // The 0 asks the server to create the atom if it does not exist, so the first start gets a
    // valid one as well.
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t selection_owner(xcb_connection_t *connection, xcb_atom_t selection)
{
    const ReplyPtr<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

// An unmapped window that takes no input and is never shown.
xcb_window_t create_claim_window(xcb_connection_t *connection)
{
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, x11_root_window(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    return window;
}

} // namespace

// Looking for an owner and taking the selection happen under a server grab,
// so that of two starts at the same moment exactly one gets the claim.
X11InstanceClaim::X11InstanceClaim()
{
    xcb_connection_t *connection = x11_connection();
    if (!connection)
        return;
    selection = intern(connection, "_VELLIMARK_INSTANCE");
    show_request = intern(connection, "_VELLIMARK_SHOW");
    // Leaves owner at none, so already_running() is false and the program starts without this
    // claim.
    if (selection == XCB_ATOM_NONE)
        return;
    // Of two simultaneous starts, the second has its requests held until the first ungrabs, and
    // then finds the first one's window as owner. The atoms are interned beforehand to keep the
    // grab short.
    xcb_grab_server(connection);
    owner = selection_owner(connection, selection);
    if (owner == XCB_WINDOW_NONE) {
        owner = create_claim_window(connection);
        xcb_set_selection_owner(connection, owner, selection, XCB_CURRENT_TIME);
        ours = true;
    }
    xcb_ungrab_server(connection);
    // xcb buffers requests; unflushed, the ungrab could stay in the buffer and keep other clients
    // waiting.
    xcb_flush(connection);
}

X11InstanceClaim::~X11InstanceClaim()
{
    // actions is set only by serve(), so it also records whether the filter was installed.
    if (actions)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11InstanceClaim::serve(Actions &actions_)
{
    if (!ours)
        return;
    // Set before the filter is installed, because nativeEventFilter() dereferences it.
    actions = &actions_;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool X11InstanceClaim::already_running() const
{
    // With no owner known, because there is no connection or no atom, this is false.
    return owner != XCB_WINDOW_NONE && !ours;
}

// Call only when already_running() is true, since owner must then be the other instance's window.
void X11InstanceClaim::ask_running_to_show()
{
    xcb_connection_t *connection = x11_connection();
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = owner;
    message.type = show_request;
    // With an empty event mask the server delivers to the client that created the window, so the
    // claim window needs to select no events.
    xcb_send_event(connection, 0, owner, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&message));
    // A round trip makes sure the server has the message before we go.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

bool X11InstanceClaim::nativeEventFilter(const QByteArray &type, void *message, NativeEventResult *)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events made by a send request, as this message is: it arrives as 161 (128
    // + 33), and the mask gives back 33, XCB_CLIENT_MESSAGE.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    if (client->window != owner || client->type != show_request)
        return false;
    emit actions->show_overlay();
    // True ends the handling here, so the toolkit does not process the message further.
    return true;
}
