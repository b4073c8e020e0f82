#pragma once

class QScreen;
class QWidget;
class QWindow;

// Makes a top-level widget, before its first show, a surface of the layer
// shell's overlay layer on the given output: anchored to all four edges so
// that it covers the output, reserving no room from other surfaces, and never
// taking the keyboard.
void make_overlay_surface(QWidget *window, QScreen *screen);

// Puts the layer surface of a window on the output, or, without one, on the
// output the compositor chooses.
void place_on_output(QWindow *handle, QScreen *screen);

// Lets the surface take the keyboard on demand (a text is typed on it), or
// never again.
void set_overlay_keyboard(QWidget *window, bool wanted);
