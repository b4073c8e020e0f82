// Qt's own connection to the X server, as the xcb platform's native interface
// gives it. Qt's GUI thread owns the connection; call these on that thread.
#pragma once

#include <QtGlobal>

#include <cstdint>

struct xcb_connection_t;
struct xcb_setup_t;
struct _XDisplay;

// Null when the program runs on another platform than Qt's xcb.
xcb_connection_t *x11_connection();
// Xlib's display on the same connection; null where Qt was built without Xlib.
_XDisplay *x11_display();
// The number of the screen the display name chose (":0.1" is screen 1).
int x11_screen_number();
// That screen's root window; 0 when there is no connection.
uint32_t x11_root_window();

// The root window of a screen of the server; the last one for a number
// beyond the server's screens.
uint32_t x11_root_of(const xcb_setup_t *setup, int screen_number);

// The type of the result argument of QAbstractNativeEventFilter::nativeEventFilter.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
using NativeEventResult = qintptr;
#else
using NativeEventResult = long;
#endif
