// The program's entry: chooses the platform, builds the application object,
// the actions and the overlay, sets up the hotkeys and runs the event loop.
#include "actions/actions.h"
#include "common/appinfo.h"
#include "common/noticewriter.h"
#include "config/settings.h"
#include "controls/trayicon.h"
#include "hotkeys/hotkeysetup.h"
#include "ipc/gnomeextensioncheck.h"
#include "ipc/instanceclaim.h"
#include "ipc/runninginstance.h"
#include "ipc/sessionbus.h"
#include "picture/picturenotifier.h"
#include "platform/platformchoice.h"
#include "platform/platformloader.h"
#include "platform/platformstart.h"
#include "platform/waylandprobe.h"
#include "shell/actionwiring.h"
#include "shell/commandline.h"
#include "shell/compositornotice.h"
#include "shell/overlay.h"
#include "shell/quitsignals.h"
#include "shell/temporaryenvironment.h"

#include <QApplication>

#include <iostream>
#include <memory>

namespace {

// The application object keeps the argument count and vector for its whole life.
struct ApplicationArguments
{
    std::vector<std::string> texts;
    std::vector<char *> pointers;
    int count = 0;

    explicit ApplicationArguments(std::vector<std::string> arguments)
        : texts(std::move(arguments))
    {
        for (std::string &text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        count = static_cast<int>(texts.size());
    }
};

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const std::optional<int> answered = answer_own_options(arguments, std::cout))
        return *answered;
    PlatformChoice platform = choose_platform(arguments, DisplayProbe::system());
    if (platform.platform == Platform::None) {
        NoticeWriter::standard_output().print(QString::fromUtf8(NO_DISPLAY_NOTICE));
        return 1;
    }
    // On the layer shell Qt builds the overlay's windows as layer surfaces.
    // Programs started from here (the mail program behind the setup dialog's
    // link) get ordinary windows: the variable goes once ours exist.
    TemporaryEnvironment shell_environment;
    if (platform.platform == Platform::LayerShell)
        shell_environment.set(SHELL_INTEGRATION_VARIABLE, LAYER_SHELL_INTEGRATION);
    ApplicationArguments application_arguments(arguments_for(arguments, platform));

    // With more than one screen, Qt on X11 ignores the window manager's work
    // area and reports each screen's full geometry as available, so the toolbar
    // would slide under a panel at the top of the primary screen. Qt keeps to
    // the work area when asked, and reads that once, as it builds its screens.
    TemporaryEnvironment toolkit_environment;
    toolkit_environment.set_default("QT_RELY_ON_NET_WORKAREA_ATOM", "1");
    // Every window paints with the raster engine: Qt's X11 platform need not
    // load the OpenGL driver, which costs start-up time and memory (and keeps
    // an allocation of its own to the end). It picks its OpenGL integration
    // once, as it makes the first window, so the variable stays until the
    // overlay's windows exist.
    toolkit_environment.set_default("QT_XCB_GL_INTEGRATION", "none");

    SessionBus::decide();
    const std::unique_ptr<QApplication> app =
        start_application(application_arguments.count, application_arguments.pointers.data(),
                          platform_start_notice(platform));
    const QuitSignals quit_signals;
    QApplication::setApplicationName(APP_NAME);
    QApplication::setApplicationVersion(APP_VERSION);
    QApplication::setQuitOnLastWindowClosed(false);
    if (platform.named_by_user)
        platform.platform =
            settle_named_platform(QGuiApplication::platformName(),
                                  qgetenv(SHELL_INTEGRATION_VARIABLE) == LAYER_SHELL_INTEGRATION);
    const auto instance = PlatformLoader::instance_claim(platform.platform);
    if (defer_to_running(*instance))
        return 0;

    Actions actions;
    Overlay overlay(ini_path(), actions, ScreenLayout::current,
                    PlatformLoader::desktop_integration(platform.platform));
    overlay.show();
    shell_environment.restore();
    toolkit_environment.restore();
    const std::unique_ptr<HotkeyFacility> hotkeys = PlatformLoader::hotkey_facility(platform);
    // On GNOME the notice about the extension replaces the one about hotkeys
    // over X11 windows alone.
    install_hotkeys(actions, *hotkeys, platform.wayland_session && !platform.gnome_shell);
    if (platform.gnome_shell && platform.platform == Platform::X11)
        check_gnome_extension(NoticeWriter::standard_output());
    CompositorNotice compositor_notice(*overlay.desktop, NoticeWriter::standard_output());
    compositor_notice.start();
    instance->serve(actions);
    TrayIcon tray(actions, *overlay.desktop);
    const PictureNotifier picture_notifier(actions, QDBusConnection::sessionBus());
    // Scripts that drive the program wait for this line: hotkeys and bus actions are in place.
    std::cerr << "Vellimark: bereit" << std::endl;
    return QApplication::exec();
}
