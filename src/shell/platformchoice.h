// Which Qt platform the program starts on, decided before the application
// object exists, so that a missing display ends the program with a notice
// instead of an abort inside the toolkit.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class Platform
{
    UserChoice, // the user named a platform; the toolkit gets the arguments as they are
    X11,
    Wayland,
    None, // no display at all
};

// What the choice looks at, so that tests can give it any machine.
struct DisplayProbe
{
    std::function<std::optional<std::string>(const char *name)> environment;
    // An X server answers on the display (a name like ":0").
    std::function<bool(const std::string &display)> x_server_answers;
    // A Wayland compositor's socket exists at the path.
    std::function<bool(const std::string &path)> is_socket;

    // This process's environment, X servers and sockets.
    static DisplayProbe system();
};

// The overlay needs what only X11 offers (a window over all screens that stays
// on top, an input shape), so an X server is preferred, through XWayland on a
// Wayland desktop; without one the program runs on Wayland with what it offers.
Platform choose_platform(const std::vector<std::string> &arguments, const DisplayProbe &probe);

// The arguments for the application object: the program's own, with the
// chosen platform named after the program name.
std::vector<std::string> arguments_for(const std::vector<std::string> &arguments,
                                       Platform platform);

// The one line printed before ending when there is no display.
extern const char *const NO_DISPLAY_NOTICE;
