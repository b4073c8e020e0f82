#include "config/settings.h"
#include "hotkeys/hotkeysetup.h"
#include "shell/appinfo.h"
#include "shell/overlay.h"
#include "wayland/overlayplatform.h"

#include <QApplication>

#include <cstring>
#include <iostream>

namespace {

// The overlay needs what only X11 offers (a window over all screens that
// stays on top, an input shape), so a Wayland session runs it through
// XWayland unless the user chose a platform.
void prefer_x11(int argc, char **argv)
{
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return;
    }
    qputenv("QT_QPA_PLATFORM", overlay_platform());
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
}

// With more than one screen, Qt on X11 ignores the window manager's work
// area and reports each screen's full geometry as available, so the toolbar
// would slide under a panel at the top of the primary screen. Qt keeps to
// the work area when asked; a user's own choice stays untouched.
void respect_work_area()
{
    if (!qEnvironmentVariableIsSet("QT_RELY_ON_NET_WORKAREA_ATOM"))
        qputenv("QT_RELY_ON_NET_WORKAREA_ATOM", "1");
}

void report_missing_compositor(const Overlay &overlay)
{
    if (!overlay.desktop->compositor_missing())
        return;
    std::cout << "Hinweis: Kein Compositing-Manager aktiv – das Overlay kann den Bildschirm "
                 "schwarz färben. Bitte einen Compositor starten (z. B. picom oder xcompmgr) "
                 "oder Compositing in der Desktop-Umgebung einschalten."
              << std::endl;
}

} // namespace

int main(int argc, char **argv)
{
    prefer_x11(argc, argv);
    respect_work_area();
    load_hotkey_facility();
    QApplication app(argc, argv);
    QApplication::setApplicationName(APP_NAME);
    QApplication::setApplicationVersion(APP_VERSION);
    QApplication::setQuitOnLastWindowClosed(false);

    Overlay overlay(ini_path());
    overlay.show();
    report_missing_compositor(overlay);
    install_hotkeys(overlay);
    return QApplication::exec();
}
