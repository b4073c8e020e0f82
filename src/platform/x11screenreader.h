#pragma once

#include <QImage>

// What the X server's screen shows now, every monitor, as one image of the
// root window: the desktop with the overlay on it when a compositing
// manager draws into the root window. It opens a connection of its own for
// each picture, so any thread may call it while the GUI thread goes on with
// Qt's connection. A null image when the server cannot be read or keeps its
// pixels in a format other than 24-bit colour in 32-bit words.
QImage read_x11_screen();
