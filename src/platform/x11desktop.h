// The desktop integration for X11.
#pragma once

#include "platform/qtdesktop.h"
#include "platform/x11focuskeeper.h"
#include "platform/x11pointercapture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class X11SelectionWatch;

// X11: the input region is the window's input shape (shape extension), the
// visible region its bounding shape, and a compositing manager is running
// when the _NET_WM_CM_S<screen> selection has an owner, an XEmbed tray when
// _NET_SYSTEM_TRAY_S<screen> has one. Everything goes through Qt's own xcb
// connection, which the GUI thread owns; this class is used on the GUI thread only.
class X11Desktop : public QtDesktop
{
public:
    X11Desktop();
    ~X11Desktop() override;

    void set_input_region(QWidget *window, std::optional<QRect> region) override;
    bool compositor_missing() const override;
    void watch_compositor(std::function<void(bool running)> changed) override;
    void watch_tray(std::function<void()> present) override;
    std::function<QImage()> screen_reader() const override;
    void set_visible_region(QWidget *window, std::optional<QRegion> region) override;
    void set_pointer_capture(QWidget *window, bool capture) override;
    void take_keyboard(QWidget *window) override;
    void return_keyboard(QWidget *window) override;

    // An X server accepts a connection on the display (a name like ":0")
    // and has the screen it names.
    static bool server_answers(const std::string &display);

private:
    std::unique_ptr<X11SelectionWatch> _compositor_watch;
    std::unique_ptr<X11SelectionWatch> _tray_watch;
    std::vector<std::function<void(bool)>> _compositor_listeners;
    X11PointerCapture _capture;
    X11FocusKeeper _focus;
};
