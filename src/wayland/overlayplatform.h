#pragma once

// Which Qt platform the overlay runs on. A Wayland compositor that offers the
// layer shell lets a window cover an output, stay above every other window
// and pass clicks on to native windows; there the overlay is a Wayland
// client. Everywhere else, Wayland sessions included, it runs on X11
// (through XWayland), which offers what the overlay needs.
bool compositor_has_layer_shell();

// "wayland" when the session's compositor offers the layer shell, "xcb"
// otherwise.
const char *overlay_platform();

// What makes Qt build its windows as layer-shell surfaces: the shell
// integration it loads as it creates its first window.
constexpr char SHELL_INTEGRATION_VARIABLE[] = "QT_WAYLAND_SHELL_INTEGRATION";
constexpr char LAYER_SHELL_INTEGRATION[] = "layer-shell";
