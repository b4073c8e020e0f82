#pragma once

#include <QImage>

// What every screen shows now, read back from the windowing system, each
// screen at its place in an image of the virtual desktop. Only where a
// client may read the screen (X11); the GUI thread only.
QImage grab_screens();
