// The hotkey set-up of the start and its notices.

#include "hotkeys/hotkeysetup.h"

#include "controls/toolbar.h"
#include "hotkeys/hotkeybridge.h"
#include "hotkeys/shortcuts.h"
#include "hotkeys/waylandsession.h"
#include "shell/overlay.h"

#include <QCoreApplication>

#include <iostream>

namespace {

// Never destroyed: the registered callbacks refer to it until the process ends.
HotkeyBridge *bridge_instance = nullptr;

// The flush at the end of each line makes a notice appear at once, also when the output goes to a
// pipe or a file.
void print_line(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

} // namespace

void install_hotkeys(Overlay &overlay, HotkeyFacility &facility)
{
    // Without a usable facility no bridge is created and nothing is connected; the program goes on
    // with a notice only.
    if (const std::optional<HotkeyLoadFailure> reason = facility.unavailable()) {
        print_line(missing_facility_notice(*reason));
        return;
    }
    bridge_instance = new HotkeyBridge;
    // The receivers are connected before any combination is registered, because a press can arrive
    // as soon as the first one is taken and would otherwise be lost.
    connect_hotkeys(bridge_instance, overlay);
    // With the facility as context, a loss reported from its worker thread is queued to the thread
    // the facility object lives in. This relies on the metatype registered in the HotkeyFacility
    // constructor.
    QObject::connect(&facility, &HotkeyFacility::hotkeys_lost, &facility, &print_failure_notice);
    // A refused combination does not stop the start; the others keep working and the refused ones
    // are listed together.
    print_failure_notice(register_hotkeys(facility, hotkey_registrations(bridge_instance)));
    if (const std::optional<QString> notice = wayland_hotkey_notice(facility, wayland_session()))
        print_line(*notice);
}

void connect_hotkeys(HotkeyBridge *bridge, Overlay &overlay)
{
    // The pointer is read once here, so the overlay must already have its toolbar.
    Toolbar *toolbar = overlay.toolbar;
    QObject::connect(bridge, &HotkeyBridge::toggle_click_through, &overlay,
                     &Overlay::toggle_click_through);
    QObject::connect(bridge, &HotkeyBridge::toggle_visibility, &overlay,
                     &Overlay::toggle_visibility);
    QObject::connect(bridge, &HotkeyBridge::toggle_fade, toolbar, &Toolbar::trigger_toggle_fade);
    // Quitting goes through the application object, so the event loop is ended from its own thread
    // and not from the hotkey callback.
    QObject::connect(bridge, &HotkeyBridge::quit_app, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    QObject::connect(bridge, &HotkeyBridge::select_tool, toolbar, &Toolbar::trigger_tool);
    QObject::connect(bridge, &HotkeyBridge::select_color_slot, toolbar,
                     &Toolbar::trigger_color_slot);
    QObject::connect(bridge, &HotkeyBridge::undo, toolbar, &Toolbar::trigger_undo);
    QObject::connect(bridge, &HotkeyBridge::clear_all, toolbar, &Toolbar::trigger_clear);
    QObject::connect(bridge, &HotkeyBridge::width_increase, toolbar,
                     &Toolbar::trigger_width_increase);
    QObject::connect(bridge, &HotkeyBridge::width_decrease, toolbar,
                     &Toolbar::trigger_width_decrease);
}

std::vector<HotkeyRegistration> hotkey_registrations(HotkeyBridge *bridge)
{
    // Turns a signal without arguments into a callback. Bridge and signal are captured by value,
    // since the callbacks outlive this function.
    const auto emit_signal = [bridge](void (HotkeyBridge::*signal)()) {
        return [bridge, signal] { emit(bridge->*signal)(); };
    };
    // Stepping the width and undoing go on while the keys are held; a switch,
    // quitting or a choice acts once however long the keys are held.
    constexpr auto ONCE = HotkeyFacility::Repeat::OncePerPress;
    constexpr auto HELD = HotkeyFacility::Repeat::WhileHeld;
    // Eight fixed entries come first, then the tools, then the colour slots. This is the order of
    // registration and so also the order in which refusals are printed.
    std::vector<HotkeyRegistration> list = {
        {TOGGLE_CLICK_THROUGH_SHORTCUT, ONCE, emit_signal(&HotkeyBridge::toggle_click_through)},
        {TOGGLE_VISIBILITY_SHORTCUT, ONCE, emit_signal(&HotkeyBridge::toggle_visibility)},
        {TOGGLE_FADE_SHORTCUT, ONCE, emit_signal(&HotkeyBridge::toggle_fade)},
        {QUIT_SHORTCUT, ONCE, emit_signal(&HotkeyBridge::quit_app)},
        {UNDO_SHORTCUT, HELD, emit_signal(&HotkeyBridge::undo)},
        {CLEAR_SHORTCUT, ONCE, emit_signal(&HotkeyBridge::clear_all)},
        {WIDTH_INCREASE_SHORTCUT, HELD, emit_signal(&HotkeyBridge::width_increase)},
        {WIDTH_DECREASE_SHORTCUT, HELD, emit_signal(&HotkeyBridge::width_decrease)},
    };
    for (const ToolShortcut &entry : TOOL_SHORTCUTS) {
        // Each callback owns its copy of the tool name and needs nothing from the loop when it
        // runs later.
        const QString tool = QString::fromLatin1(entry.tool);
        list.push_back(
            {entry.combination, ONCE, [bridge, tool] { emit bridge->select_tool(tool); }});
    }
    // The slot counts from 0 in the order of the combinations, the same numbering _build_presets
    // gives the buttons.
    for (int slot = 0; slot < int(COLOR_SHORTCUT_COMBOS.size()); ++slot) {
        list.push_back({COLOR_SHORTCUT_COMBOS[size_t(slot)], ONCE,
                        [bridge, slot] { emit bridge->select_color_slot(slot); }});
    }
    return list;
}

std::vector<HotkeyFailure> register_hotkeys(HotkeyFacility &facility,
                                            const std::vector<HotkeyRegistration> &registrations)
{
    std::vector<HotkeyFailure> failures;
    for (const HotkeyRegistration &registration : registrations) {
        // A present error means refusal even when its text is empty, so the test is for the
        // optional and not for the string.
        if (const auto error = facility.register_hotkey(registration.combination,
                                                        registration.repeat, registration.callback))
            failures.push_back({registration.combination, *error});
    }
    return failures;
}

void print_failure_notice(const std::vector<HotkeyFailure> &failures)
{
    // Called after every start, so a run without refusals must not print the heading alone.
    if (failures.empty())
        return;
    print_line(QStringLiteral("Hinweis: Folgende Hotkeys konnten nicht registriert werden "
                              "(ggf. als Administrator starten):"));
    // Both values are filled in by one call, so a percent sign followed by a digit in the error
    // text is not taken for a placeholder.
    for (const HotkeyFailure &failure : failures)
        print_line(QStringLiteral("  %1: %2").arg(failure.combination, failure.error));
}

QString missing_facility_notice(const HotkeyLoadFailure &failure)
{
    // With no package named, the reason takes its place: "Keine Wayland-Sitzung" gives "Hinweis:
    // Keine Wayland-Sitzung -> keine globalen Hotkeys.", followed by the instruction. When a
    // package is named, the reason is not printed.
    if (failure.package.isEmpty())
        return QStringLiteral("Hinweis: %1 -> keine globalen Hotkeys. %2")
            .arg(failure.reason, failure.instruction);
    return QStringLiteral("Hinweis: Paket '%1' nicht gefunden -> keine globalen Hotkeys. %2")
        .arg(failure.package, failure.instruction);
}
