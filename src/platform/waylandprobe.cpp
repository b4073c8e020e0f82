/*
 * Opens a short-lived connection to a compositor, collects the globals it announces in a single
 * roundtrip, and notes in a WaylandCompositor whether the layer shell is among them.
 */
#include "platform/waylandprobe.h"

#include <wayland-client.h>

#include <cstring>

namespace {

void note_global(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0)
        static_cast<WaylandCompositor *>(data)->layer_shell = true;
}

void ignore_removal(void *, wl_registry *, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {note_global, ignore_removal};

} // namespace

std::optional<WaylandCompositor> probe_wayland_compositor(const std::string &socket_path)
{
    wl_display *display = wl_display_connect(socket_path.c_str());
    if (!display)
        return std::nullopt;
    WaylandCompositor compositor;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, &compositor);
    // The registry announces its globals before the roundtrip returns, so note_global has filled
    // `compositor` by then; a negative result means the connection failed.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered)
        return std::nullopt;
    return compositor;
}
