// Registers every hotkey with the real facility and prints each bridge signal
// as it reaches the main thread, one line each ("select_tool(rect)"). Prints
// "ready" once registered; the quit hotkey ends it with exit code 0.

#include "hotkeys/hotkeybridge.h"
#include "hotkeys/hotkeyfacility.h"
#include "hotkeys/hotkeysetup.h"

#include <QCoreApplication>
#include <QThread>

#include <iostream>

namespace {

// std::endl flushes after the line, so a reader on a pipe sees it at once instead of when a buffer
// fills.
void print(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

void print_signals(HotkeyBridge &bridge)
{
    // The bridge is also the context object, so a signal emitted on another thread is queued and
    // printed from the main event loop. The lambda keeps only the pointer in name, which suits
    // string literals but not temporary text.
    const auto plain = [&bridge](void (HotkeyBridge::*signal)(), const char *name) {
        QObject::connect(&bridge, signal, &bridge, [name] { print(name); });
    };
    plain(&HotkeyBridge::toggle_click_through, "toggle_click_through");
    plain(&HotkeyBridge::toggle_visibility, "toggle_visibility");
    plain(&HotkeyBridge::toggle_fade, "toggle_fade");
    plain(&HotkeyBridge::undo, "undo");
    plain(&HotkeyBridge::clear_all, "clear_all");
    plain(&HotkeyBridge::width_increase, "width_increase");
    plain(&HotkeyBridge::width_decrease, "width_decrease");
    QObject::connect(&bridge, &HotkeyBridge::select_tool, &bridge,
                     [](const QString &tool) { print("select_tool(" + tool + ")"); });
    QObject::connect(&bridge, &HotkeyBridge::select_color_slot, &bridge,
                     [](int slot) { print(QStringLiteral("select_color_slot(%1)").arg(slot)); });
    QObject::connect(&bridge, &HotkeyBridge::quit_app, &bridge, [] {
        print("quit_app");
        QCoreApplication::quit();
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::unique_ptr<HotkeyFacility> facility = HotkeyFacility::create();
    // Without a usable facility the notice is printed, "ready" never is, and the exit code is 2.
    if (const std::optional<HotkeyLoadFailure> reason = facility->unavailable()) {
        print(missing_facility_notice(*reason));
        return 2;
    }
    HotkeyBridge bridge;
    print_signals(bridge);
    // Connected before registering, so a loss reported during registration is printed too.
    QObject::connect(facility.get(), &HotkeyFacility::hotkeys_lost, &bridge, &print_failure_notice);
    // Refused combinations are printed but do not stop the probe: "ready" can follow a failure
    // notice.
    print_failure_notice(register_hotkeys(*facility, hotkey_registrations(&bridge)));
    print("ready");
    const int code = QCoreApplication::exec();
    // The bridge is declared after the facility and would be destroyed first. Resetting here ends
    // the facility while the bridge its registrations were built on still exists.
    facility.reset();
    return code;
}
