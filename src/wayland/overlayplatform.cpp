/*
 * Asks the Wayland compositor over a short-lived connection of its own which globals it announces,
 * and picks the Qt platform name from the answer.
 */
#include "wayland/overlayplatform.h"

#include <QtGlobal>
#include <wayland-client.h>

#include <cstring>

namespace {

void note_global(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0)
        *static_cast<bool *>(data) = true;
}

void ignore_removal(void *, wl_registry *, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {note_global, ignore_removal};

} // namespace

bool compositor_has_layer_shell()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool found = false;
    wl_registry *registry = wl_display_get_registry(display);
    // The listener writes into the local found, which outlives the registry.
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, &found);
    // Blocks until the compositor has handled the registry request, so the announcements have been
    // dispatched to note_global before found is read.
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return found;
}

const char *overlay_platform()
{
    return compositor_has_layer_shell() ? "wayland" : "xcb";
}
