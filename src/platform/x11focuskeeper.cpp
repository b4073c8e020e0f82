// The user's window noted and given the keyboard back, around dialogs and typing.
#include "platform/x11focuskeeper.h"

#include "platform/x11connection.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Waits for the server's answer. The result need not be a window: it can also be XCB_NONE, which a
// failed request gives too, or the pointer-root value.
xcb_window_t focus_holder(xcb_connection_t *connection)
{
    xcb_get_input_focus_reply_t *focus =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t holder = focus ? focus->focus : xcb_window_t{XCB_NONE};
    std::free(focus);
    return holder;
}

bool is_ours(xcb_window_t window)
{
    for (const QWindow *ours : QGuiApplication::allWindows()) {
        // The handle is tested first because winId() would create a native window for a QWindow
        // that has none yet.
        if (ours->handle() && static_cast<xcb_window_t>(ours->winId()) == window)
            return true;
    }
    return false;
}

xcb_atom_t intern(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Asks the window manager to activate the window, as a pager would (source 2),
// which window managers honour whatever their focus-stealing rules.
void ask_window_manager(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = intern(connection, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Goes to the root window with the substructure masks, which is how a window manager receives
    // requests from clients; the event itself names the window to activate.
    xcb_send_event(connection, 0, x11_root_window(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
}

} // namespace

X11FocusKeeper::X11FocusKeeper(QObject *parent)
    : QObject(parent)
{
    // A filter on the application sees the events of all objects on its thread, so dialogs need no
    // registration.
    QCoreApplication::instance()->installEventFilter(this);
}

X11FocusKeeper::~X11FocusKeeper()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void X11FocusKeeper::remember()
{
    xcb_connection_t *connection = x11_connection();
    if (!connection)
        return;
    const xcb_window_t holder = focus_holder(connection);
    // XCB_NONE is 0 and pointer root is 1, so a real window's id is greater than both. When the
    // holder is unsuitable, an earlier remembered window stays.
    if (holder > XCB_INPUT_FOCUS_POINTER_ROOT && holder != x11_root_window() && !is_ours(holder))
        _holder = holder;
}

void X11FocusKeeper::give_back()
{
    xcb_connection_t *connection = x11_connection();
    const xcb_window_t holder = _holder;
    // Cleared before the request, so a window is given the keyboard back once and a second call
    // does nothing.
    _holder = XCB_NONE;
    if (!connection || holder == XCB_NONE)
        return;
    // A window that has gone meanwhile answers with an error, which is no concern.
    std::free(xcb_request_check(
        connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_POINTER_ROOT, holder,
                                                XCB_CURRENT_TIME)));
    ask_window_manager(connection, holder);
    xcb_flush(connection);
}

// The window must not be null. If it later becomes unviewable, the server passes the focus to its
// parent.
void X11FocusKeeper::give_to(QWidget *window)
{
    xcb_connection_t *connection = x11_connection();
    if (!connection)
        return;
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT,
                        static_cast<xcb_window_t>(window->winId()), XCB_CURRENT_TIME);
    xcb_flush(connection);
}

// The remembered window gets the keyboard only if this one still has it; if the focus has moved
// elsewhere meanwhile, the note is dropped so that the user's new choice stands.
void X11FocusKeeper::give_back_from(QWidget *window)
{
    xcb_connection_t *connection = x11_connection();
    if (connection && focus_holder(connection) == static_cast<xcb_window_t>(window->winId()))
        give_back();
    else
        _holder = XCB_NONE;
}

// A dialog's show event comes before its window is mapped, while the user's
// window still has the keyboard; its hide event after the window is unmapped.
bool X11FocusKeeper::eventFilter(QObject *watched, QEvent *event)
{
    const bool show = event->type() == QEvent::Show;
    // Spontaneous events come from the window system, not from the program showing or hiding the
    // dialog, and would upset the count.
    if ((show || event->type() == QEvent::Hide) && !event->spontaneous() &&
        qobject_cast<QDialog *>(watched) && static_cast<QWidget *>(watched)->isWindow()) {
        // Only the outermost dialog counts: opening A takes the count from 0 to 1 and remembers,
        // opening B makes it 2, closing B makes it 1, and closing A makes it 0 and gives back. A
        // hide with no counted show leaves it at 0.
        if (show && _open_dialogs++ == 0)
            remember();
        else if (!show && _open_dialogs > 0 && --_open_dialogs == 0)
            give_back();
    }
    return QObject::eventFilter(watched, event);
}
