// X11: the input shape of the overlay window, the compositing manager, the
// tray, the X server check.
#include "platform/x11desktop.h"

#include "platform/x11connection.h"
#include "platform/x11focuskeeper.h"
#include "platform/x11screenreader.h"
#include "platform/x11selectionwatch.h"

#include <QWidget>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Owned by the compositing manager of the screen.
const char COMPOSITOR_SELECTION[] = "_NET_WM_CM_S";

bool has_shape_extension(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(connection, &xcb_shape_id);
    return shape && shape->present;
}

// Qt's widget coordinates times the window's device pixel ratio give X pixels
// (the ratio is 1 unless the user asked Qt to scale).
xcb_rectangle_t device_rectangle(const QRect &region, double ratio)
{
    const auto scaled = [ratio](int value) { return static_cast<int>(std::lround(value * ratio)); };
    const int left = scaled(region.left());
    const int top = scaled(region.top());
    const int right = scaled(region.left() + region.width());
    const int bottom = scaled(region.top() + region.height());
    return {static_cast<int16_t>(left), static_cast<int16_t>(top),
            static_cast<uint16_t>(std::max(0, right - left)),
            static_cast<uint16_t>(std::max(0, bottom - top))};
}

} // namespace

X11Desktop::X11Desktop() = default;
X11Desktop::~X11Desktop() = default;

void X11Desktop::set_input_region(QWidget *window, std::optional<QRect> region)
{
    xcb_connection_t *connection = x11_connection();
    if (!connection || !window || !has_shape_extension(connection))
        return;
    const auto native = static_cast<xcb_window_t>(window->winId());
    if (region) {
        const xcb_rectangle_t rectangle = device_rectangle(*region, window->devicePixelRatioF());
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                             XCB_CLIP_ORDERING_UNSORTED, native, 0, 0, 1, &rectangle);
    } else {
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, native, 0, 0, XCB_NONE);
    }
    xcb_flush(connection);
}

bool X11Desktop::compositor_missing() const
{
    return !X11SelectionWatch::owned(COMPOSITOR_SELECTION);
}

void X11Desktop::watch_compositor(std::function<void(bool)> changed)
{
    _compositor_listeners.push_back(std::move(changed));
    if (_compositor_watch)
        return;
    _compositor_watch =
        std::make_unique<X11SelectionWatch>(COMPOSITOR_SELECTION, [this](bool running) {
            for (const auto &listener : _compositor_listeners)
                listener(running);
        });
}

void X11Desktop::watch_tray(std::function<void()> present)
{
    _tray_watch = std::make_unique<X11SelectionWatch>("_NET_SYSTEM_TRAY_S", [present](bool owned) {
        if (owned)
            present();
    });
    if (_tray_watch->owned())
        present();
}

void X11Desktop::set_visible_region(QWidget *window, std::optional<QRegion> region)
{
    xcb_connection_t *connection = x11_connection();
    if (!connection || !window || !has_shape_extension(connection))
        return;
    const auto native = static_cast<xcb_window_t>(window->winId());
    if (!region) {
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, native, 0, 0, XCB_NONE);
    } else {
        std::vector<xcb_rectangle_t> rectangles;
        rectangles.reserve(std::size_t(region->rectCount()));
        const double ratio = window->devicePixelRatioF();
        for (const QRect &rectangle : *region)
            rectangles.push_back(device_rectangle(rectangle, ratio));
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_UNSORTED, native, 0, 0,
                             static_cast<uint32_t>(rectangles.size()), rectangles.data());
    }
    xcb_flush(connection);
}

void X11Desktop::set_pointer_capture(QWidget *window, bool capture)
{
    _capture.set(window, capture);
}

std::function<QImage()> X11Desktop::screen_reader() const
{
    return &read_x11_screen;
}

// The window that has the keyboard is noted first; the window manager is
// asked to activate the overlay (through the toolkit), and the focus is set
// as well.
void X11Desktop::take_keyboard(QWidget *window)
{
    _focus.remember();
    QtDesktop::take_keyboard(window);
    _focus.give_to(window);
}

void X11Desktop::return_keyboard(QWidget *window)
{
    QtDesktop::return_keyboard(window);
    _focus.give_back_from(window);
}

bool X11Desktop::server_answers(const std::string &display)
{
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(display.c_str(), &screen);
    // A display name may ask for a screen the server does not have (":0.5"),
    // which the toolkit cannot open either.
    const bool answers = xcb_connection_has_error(connection) == 0 &&
                         screen < xcb_setup_roots_length(xcb_get_setup(connection));
    xcb_disconnect(connection);
    return answers;
}
