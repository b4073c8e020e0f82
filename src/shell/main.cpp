#include "config/settings.h"
#include "hotkeys/hotkeysetup.h"
#include "shell/appinfo.h"
#include "shell/overlay.h"

#include <QApplication>

#include <cstring>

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
    qputenv("QT_QPA_PLATFORM", "xcb");
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
}

} // namespace

int main(int argc, char **argv)
{
    prefer_x11(argc, argv);
    load_hotkey_facility();
    QApplication app(argc, argv);
    QApplication::setApplicationName(APP_NAME);
    QApplication::setApplicationVersion(APP_VERSION);
    QApplication::setQuitOnLastWindowClosed(false);

    Overlay overlay(ini_path());
    overlay.show();
    install_hotkeys(overlay);
    return QApplication::exec();
}
