// Choosing the Qt platform from the display the environment offers.
#include "shell/platformchoice.h"

#ifdef VELLIMARK_X11_DESKTOP
#include "shell/x11desktop.h"
#endif

#include <sys/stat.h>

#include <cstdlib>

const char *const NO_DISPLAY_NOTICE =
    "Hinweis: Keine Anzeige gefunden (weder ein X-Server noch ein Wayland-Compositor ist "
    "erreichbar) – Vellimark braucht eine grafische Sitzung und wird beendet.";

namespace {

// The value after an option such as "-display NAME"; the toolkit also takes "--display".
std::optional<std::string> option_value(const std::vector<std::string> &arguments,
                                        const std::string &option)
{
    // The bound i + 1 < size keeps arguments[i + 1] in range, so an option at the very end, with
    // no value after it, counts as not given. Index 0, the program name, is skipped, and the first
    // match wins.
    for (size_t i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-" + option || arguments[i] == "--" + option)
            return arguments[i + 1];
    }
    return std::nullopt;
}

bool non_empty(const std::optional<std::string> &value)
{
    return value && !value->empty();
}

bool x_display_answers(const std::vector<std::string> &arguments, const DisplayProbe &probe)
{
    std::optional<std::string> display = option_value(arguments, "display");
    // DISPLAY is asked only when the option is absent. An option with an empty value does not fall
    // back to it: non_empty then fails and no server is tried.
    if (!display)
        display = probe.environment("DISPLAY");
    return non_empty(display) && probe.x_server_answers(*display);
}

// Where a Wayland client connects: WAYLAND_DISPLAY, "wayland-0" by default, in
// XDG_RUNTIME_DIR unless it is a full path.
bool wayland_display_answers(const DisplayProbe &probe)
{
    std::string name = probe.environment("WAYLAND_DISPLAY").value_or("");
    if (name.empty())
        name = "wayland-0";
    // With WAYLAND_DISPLAY unset and XDG_RUNTIME_DIR=/run/user/1000 the path becomes
    // /run/user/1000/wayland-0; a full path needs no runtime directory.
    if (name.front() != '/') {
        const auto runtime_dir = probe.environment("XDG_RUNTIME_DIR");
        if (!non_empty(runtime_dir))
            return false;
        name = *runtime_dir + "/" + name;
    }
    return probe.is_socket(name);
}

} // namespace

DisplayProbe DisplayProbe::system()
{
    DisplayProbe probe;
    probe.environment = [](const char *name) -> std::optional<std::string> {
        const char *value = std::getenv(name);
        if (!value)
            return std::nullopt;
        // Copied at once, since a later change to the environment may invalidate the pointer from
        // getenv. A variable set to nothing gives an empty string, not nullopt.
        return std::string(value);
    };
    probe.x_server_answers = [](const std::string &display) {
#ifdef VELLIMARK_X11_DESKTOP
        return X11Desktop::server_answers(display);
#else
        (void)display;
        return false;
#endif
    };
    probe.is_socket = [](const std::string &path) {
        struct stat status = {};
        return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
    };
    return probe;
}

Platform choose_platform(const std::vector<std::string> &arguments, const DisplayProbe &probe)
{
    // The user's choice comes first, so no display is probed when there is one. An empty
    // QT_QPA_PLATFORM does not count as a choice.
    if (non_empty(probe.environment("QT_QPA_PLATFORM")) || option_value(arguments, "platform"))
        return Platform::UserChoice;
    if (x_display_answers(arguments, probe))
        return Platform::X11;
    if (wayland_display_answers(probe))
        return Platform::Wayland;
    return Platform::None;
}

std::vector<std::string> arguments_for(const std::vector<std::string> &arguments, Platform platform)
{
    std::vector<std::string> result = arguments;
    const char *name = platform == Platform::X11       ? "xcb"
                       : platform == Platform::Wayland ? "wayland"
                                                       : nullptr;
    // With X11, {"app", "x"} becomes {"app", "-platform", "xcb", "x"}. UserChoice and None have no
    // name and leave the list as it is; in an empty list begin() + 1 would lie past the end.
    if (name && !result.empty())
        result.insert(result.begin() + 1, {"-platform", name});
    return result;
}
