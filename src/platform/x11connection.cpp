#include "platform/x11connection.h"

#include <QGuiApplication>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <qpa/qplatformnativeinterface.h>
#endif

#include <xcb/xcb.h>

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>

namespace {

// Null in a program without a GUI (a QCoreApplication), which has no display.
QGuiApplication *gui_application()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance());
}

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// Qt 5 names the xcb platform's resources by strings.
void *integration_resource(const char *name)
{
    if (!gui_application() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    return native ? native->nativeResourceForIntegration(name) : nullptr;
}
#else
QNativeInterface::QX11Application *x11_application()
{
    QGuiApplication *application = gui_application();
    return application ? application->nativeInterface<QNativeInterface::QX11Application>()
                       : nullptr;
}
#endif

} // namespace

xcb_connection_t *x11_connection()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    return static_cast<xcb_connection_t *>(integration_resource("connection"));
#else
    QNativeInterface::QX11Application *application = x11_application();
    return application ? application->connection() : nullptr;
#endif
}

_XDisplay *x11_display()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    return static_cast<Display *>(integration_resource("display"));
#else
    QNativeInterface::QX11Application *application = x11_application();
    return application ? application->display() : nullptr;
#endif
}

// Qt 6 does not say which screen it opened; it opens the display name's
// screen, which Xlib's display (present in the builds of Qt that
// distributions ship) keeps.
int x11_screen_number()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    return static_cast<int>(reinterpret_cast<qintptr>(integration_resource("x11screen")));
#else
    Display *display = x11_display();
    return display ? DefaultScreen(display) : 0;
#endif
}

uint32_t x11_root_window()
{
    xcb_connection_t *connection = x11_connection();
    return connection ? x11_root_of(xcb_get_setup(connection), x11_screen_number()) : 0;
}

uint32_t x11_root_of(const xcb_setup_t *setup, int screen_number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen_number && it.rem > 1; ++i)
        xcb_screen_next(&it);
    return it.data->root;
}
