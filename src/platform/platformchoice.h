// Which desktop the program runs on, decided once in main before the
// application object exists, so that a missing display ends the program with
// a notice instead of an abort inside the toolkit. The answer is handed to
// whatever differs between desktops: the desktop integration, the hotkey
// facility and the instance claim.
#pragma once

#include "platform/waylandprobe.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class Platform
{
    X11,        // Qt's xcb platform: an X server, also XWayland on a Wayland desktop
    LayerShell, // Qt's Wayland platform with the overlay as layer-shell surfaces
    Wayland,    // Qt's Wayland platform on a compositor without the layer shell
    Other,      // a platform the user named that is neither (offscreen, for one)
    None,       // no display at all
};

struct PlatformChoice
{
    Platform platform = Platform::None;
    // A live Wayland compositor runs the session, also when the program runs
    // on X11 through XWayland.
    bool wayland_session = false;
    // The environment names a Wayland display, whether or not one answers.
    bool wayland_named = false;
    // The Wayland session is GNOME's (XDG_CURRENT_DESKTOP names GNOME), whose
    // shell takes part in showing the overlay through the program's extension.
    bool gnome_shell = false;
    // The user named the toolkit's platform: the toolkit gets the arguments
    // as they are, and `platform` is settled once it has started.
    bool named_by_user = false;
    // What the user named, by "-platform NAME" or else QT_QPA_PLATFORM, as
    // the toolkit takes it ("xcb", "wayland"); empty when nothing is named.
    std::string named_platform;
};

// What the choice looks at, so that tests can give it any machine.
struct DisplayProbe
{
    std::function<std::optional<std::string>(const char *name)> environment;
    // An X server answers on the display (a name like ":0") and has its screen.
    std::function<bool(const std::string &display)> x_server_answers;
    // What the Wayland compositor at a socket's full path offers; nothing
    // when none answers there.
    std::function<std::optional<WaylandCompositor>(const std::string &path)> wayland_compositor;

    // This process's environment, X servers and compositors.
    static DisplayProbe system();
};

// The overlay needs what only X11 or the layer shell offer (a window over all
// screens that stays on top and lets clicks pass), so the layer shell is
// preferred where the session's compositor offers it, then an X server
// (through XWayland on other Wayland desktops); without either the program
// runs on Wayland with what it offers.
PlatformChoice choose_platform(const std::vector<std::string> &arguments,
                               const DisplayProbe &probe);

// For a platform the user named: what the toolkit made of it, by the name of
// the platform it started ("xcb", "wayland", ...).
Platform settle_named_platform(const QString &toolkit_platform, bool layer_shell_requested);

// The arguments for the application object: the program's own, with the
// chosen platform named after the program name.
std::vector<std::string> arguments_for(const std::vector<std::string> &arguments,
                                       const PlatformChoice &choice);

// The one line printed before ending when there is no display.
extern const char *const NO_DISPLAY_NOTICE;

// The one line printed before ending when the toolkit cannot start the
// platform: NO_DISPLAY_NOTICE, or for a platform the user named, its name.
QString platform_start_notice(const PlatformChoice &choice);
