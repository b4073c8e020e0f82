// Choosing the platform from the displays the environment offers.
#include "platform/platformchoice.h"

#ifdef VELLIMARK_X11_DESKTOP
#include "platform/x11desktop.h"
#endif

#include <QStringList>

#include <cstdlib>

const char *const NO_DISPLAY_NOTICE =
    "Hinweis: Keine Anzeige gefunden (weder ein X-Server noch ein Wayland-Compositor ist "
    "erreichbar) – Vellimark braucht eine grafische Sitzung und wird beendet.";

namespace {

// The value after an option such as "-display NAME"; the toolkit also takes "--display".
std::optional<std::string> option_value(const std::vector<std::string> &arguments,
                                        const std::string &option)
{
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
    if (!display)
        display = probe.environment("DISPLAY");
    return non_empty(display) && probe.x_server_answers(*display);
}

// Where a Wayland client connects: WAYLAND_DISPLAY, "wayland-0" by default, in
// XDG_RUNTIME_DIR unless it is a full path.
std::optional<std::string> wayland_socket(const std::optional<std::string> &wayland_display,
                                          const DisplayProbe &probe)
{
    std::string name = wayland_display.value_or("");
    if (name.empty())
        name = "wayland-0";
    if (name.front() == '/')
        return name;
    const auto runtime_dir = probe.environment("XDG_RUNTIME_DIR");
    if (!non_empty(runtime_dir))
        return std::nullopt;
    return *runtime_dir + "/" + name;
}

// XDG_CURRENT_DESKTOP is a colon-separated list such as "ubuntu:GNOME".
bool names_gnome(const std::optional<std::string> &desktops)
{
    const QStringList names = QString::fromStdString(desktops.value_or("")).split(QLatin1Char(':'));
    return names.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

} // namespace

DisplayProbe DisplayProbe::system()
{
    DisplayProbe probe;
    probe.environment = [](const char *name) -> std::optional<std::string> {
        const char *value = std::getenv(name);
        if (!value)
            return std::nullopt;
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
#ifdef VELLIMARK_WAYLAND_DESKTOP
    probe.wayland_compositor = &probe_wayland_compositor;
#else
    // Built without the layer shell library: the compositor's layer shell is
    // of no use to the overlay, which takes XWayland or a plain window there.
    probe.wayland_compositor = [](const std::string &socket) {
        std::optional<WaylandCompositor> compositor = probe_wayland_compositor(socket);
        if (compositor)
            compositor->layer_shell = false;
        return compositor;
    };
#endif
    return probe;
}

PlatformChoice choose_platform(const std::vector<std::string> &arguments, const DisplayProbe &probe)
{
    PlatformChoice choice;
    // The session's compositor is the one WAYLAND_DISPLAY names; the default
    // socket only serves where nothing else does.
    const std::optional<std::string> wayland_display = probe.environment("WAYLAND_DISPLAY");
    const std::optional<std::string> socket = wayland_socket(wayland_display, probe);
    const std::optional<WaylandCompositor> compositor =
        socket ? probe.wayland_compositor(*socket) : std::nullopt;
    choice.wayland_named = non_empty(wayland_display);
    choice.wayland_session = compositor && choice.wayland_named;
    choice.gnome_shell =
        choice.wayland_session && names_gnome(probe.environment("XDG_CURRENT_DESKTOP"));

    choice.named_by_user =
        non_empty(probe.environment("QT_QPA_PLATFORM")) || option_value(arguments, "platform");
    if (choice.named_by_user)
        choice.platform = Platform::Other;
    else if (choice.wayland_session && compositor->layer_shell)
        choice.platform = Platform::LayerShell;
    else if (x_display_answers(arguments, probe))
        choice.platform = Platform::X11;
    else if (compositor)
        choice.platform = Platform::Wayland;
    return choice;
}

Platform settle_named_platform(const QString &toolkit_platform, bool layer_shell_requested)
{
    if (toolkit_platform == QLatin1String("xcb"))
        return Platform::X11;
    if (toolkit_platform == QLatin1String("wayland"))
        return layer_shell_requested ? Platform::LayerShell : Platform::Wayland;
    return Platform::Other;
}

std::vector<std::string> arguments_for(const std::vector<std::string> &arguments,
                                       const PlatformChoice &choice)
{
    std::vector<std::string> result = arguments;
    if (choice.named_by_user || result.empty())
        return result;
    const char *name = nullptr;
    switch (choice.platform) {
    case Platform::X11:
        name = "xcb";
        break;
    case Platform::LayerShell:
    case Platform::Wayland:
        name = "wayland";
        break;
    case Platform::Other:
    case Platform::None:
        break;
    }
    if (name)
        result.insert(result.begin() + 1, {"-platform", name});
    return result;
}
