#pragma once

#include <optional>
#include <string>

// What a Wayland compositor offers the overlay. One that offers the layer
// shell lets a window cover an output, stay above every other window and pass
// clicks on to native windows; there the overlay is a Wayland client.
struct WaylandCompositor
{
    bool layer_shell = false;
};

// Connects to the compositor at a socket's full path and asks what it offers;
// nothing when no compositor answers there.
std::optional<WaylandCompositor> probe_wayland_compositor(const std::string &socket_path);

// What makes Qt build its windows as layer-shell surfaces: the shell
// integration it loads as it creates its first window.
constexpr char SHELL_INTEGRATION_VARIABLE[] = "QT_WAYLAND_SHELL_INTEGRATION";
constexpr char LAYER_SHELL_INTEGRATION[] = "layer-shell";
