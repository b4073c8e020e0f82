// Registers every hotkey with the real facility and prints each bridge signal
// as it reaches the main thread, one line each ("select_tool(rect)"). Prints
// "ready" once registered; the quit hotkey ends it with exit code 0.

#include "actions/actions.h"
#include "hotkeys/hotkeyfacility.h"
#include "hotkeys/hotkeysetup.h"
#include "platform/platformchoice.h"
#include "platform/platformloader.h"

#include <QCoreApplication>
#include <QThread>

#include <iostream>

namespace {

// Turns hotkeys into lines of text that a test can read from standard output. main() picks the
// platform's facility, connects the printing to the Actions object and only then registers the
// hotkeys, so that no early signal is missed. std::endl flushes after each line, so a reader at
// the other end of a pipe gets it at once.
void print(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

void print_signals(Actions &bridge)
{
    const auto plain = [&bridge](void (Actions::*signal)(), const char *name) {
        // With the bridge as context, a signal emitted in another thread is queued to the bridge's
        // thread, so the lines are printed from there.
        QObject::connect(&bridge, signal, &bridge, [name] { print(name); });
    };
    plain(&Actions::toggle_click_through, "toggle_click_through");
    plain(&Actions::toggle_visibility, "toggle_visibility");
    plain(&Actions::toggle_fade, "toggle_fade");
    plain(&Actions::undo, "undo");
    plain(&Actions::redo, "redo");
    plain(&Actions::clear_all, "clear_all");
    plain(&Actions::width_increase, "width_increase");
    plain(&Actions::width_decrease, "width_decrease");
    QObject::connect(&bridge, &Actions::select_tool, &bridge,
                     [](const QString &tool) { print("select_tool(" + tool + ")"); });
    QObject::connect(&bridge, &Actions::select_color_slot, &bridge,
                     [](int slot) { print(QStringLiteral("select_color_slot(%1)").arg(slot)); });
    QObject::connect(&bridge, &Actions::quit_app, &bridge, [] {
        print("quit_app");
        QCoreApplication::quit();
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::unique_ptr<HotkeyFacility> facility = PlatformLoader::hotkey_facility(
        choose_platform({argv, argv + argc}, DisplayProbe::system()));
    // Without a facility the reason is printed and the exit code is 2; "ready" never appears.
    if (const std::optional<HotkeyLoadFailure> reason = facility->unavailable()) {
        print(missing_facility_notice(*reason));
        return 2;
    }
    Actions bridge;
    print_signals(bridge);
    QObject::connect(facility.get(), &HotkeyFacility::hotkeys_lost, &bridge, &print_failure_notice);
    // A hotkey that cannot be registered is reported, but the program carries on to "ready".
    print_failure_notice(register_hotkeys(*facility, hotkey_registrations(bridge)));
    print("ready");
    const int code = QCoreApplication::exec();
    // The bridge was created later and would be destroyed first. Ending the facility here makes
    // sure that it goes while the bridge still exists.
    facility.reset();
    return code;
}
