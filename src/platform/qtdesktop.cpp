// What the desktop integrations share.
#include "platform/qtdesktop.h"

#include "platform/screenlayout.h"

#include <QWidget>
#include <QWindow>

void QtDesktop::set_pass_through(QWidget *widget, bool pass_through)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, pass_through);
}

void QtDesktop::watch_compositor(std::function<void(bool)>) {}

void QtDesktop::watch_tray(std::function<void()>) {}

void QtDesktop::set_visible_region(QWidget *, std::optional<QRegion>) {}

void QtDesktop::set_pointer_capture(QWidget *, bool) {}

QRect QtDesktop::window_area(const ScreenLayout &screens) const
{
    return screens.virtual_desktop();
}

QRect QtDesktop::canvas_area(const QWidget *window, const ScreenLayout &) const
{
    return window->rect();
}

std::function<QImage()> QtDesktop::screen_reader() const
{
    return {};
}

void QtDesktop::attach(QWidget &, CanvasView &, const ScreenLayout &) {}

void QtDesktop::follow_screens(const ScreenLayout &) {}

// The flag changes on the native window only: changing a shown widget's
// window flags would hide it.
void QtDesktop::take_keyboard(QWidget *window)
{
    if (QWindow *handle = window->windowHandle()) {
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        handle->requestActivate();
    }
}

void QtDesktop::return_keyboard(QWidget *window)
{
    if (QWindow *handle = window->windowHandle())
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
}
