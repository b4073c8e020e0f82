#include "hotkeys/hotkeysetup.h"

#include "controls/toolbar.h"
#include "hotkeys/hotkeybridge.h"
#include "hotkeys/hotkeyfacility.h"
#include "hotkeys/shortcuts.h"
#include "shell/overlay.h"

#include <QCoreApplication>

#include <iostream>

bool HOTKEYS_AVAILABLE = false;

namespace {

// Lives until the process ends; its destructor stops the facility's thread.
HotkeyFacility::Loaded &loaded_facility()
{
    static HotkeyFacility::Loaded loaded;
    return loaded;
}

// Never destroyed: the registered callbacks refer to it until the process ends.
HotkeyBridge *bridge_instance = nullptr;

void print_line(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

} // namespace

void load_hotkey_facility()
{
    loaded_facility() = HotkeyFacility::load();
    HOTKEYS_AVAILABLE = loaded_facility().facility != nullptr;
}

void install_hotkeys(Overlay &overlay)
{
    if (!HOTKEYS_AVAILABLE) {
        print_line(missing_facility_notice(loaded_facility().failure));
        return;
    }
    bridge_instance = new HotkeyBridge;
    connect_hotkeys(bridge_instance, overlay);
    print_failure_notice(
        register_hotkeys(*loaded_facility().facility, hotkey_registrations(bridge_instance)));
}

void connect_hotkeys(HotkeyBridge *bridge, Overlay &overlay)
{
    Toolbar *toolbar = overlay.toolbar;
    QObject::connect(bridge, &HotkeyBridge::toggle_click_through, &overlay,
                     &Overlay::toggle_click_through);
    QObject::connect(bridge, &HotkeyBridge::toggle_visibility, &overlay,
                     &Overlay::toggle_visibility);
    QObject::connect(bridge, &HotkeyBridge::toggle_fade, toolbar, &Toolbar::trigger_toggle_fade);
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
    const auto emit_signal = [bridge](void (HotkeyBridge::*signal)()) {
        return [bridge, signal] { emit(bridge->*signal)(); };
    };
    std::vector<HotkeyRegistration> list = {
        {TOGGLE_CLICK_THROUGH_SHORTCUT, emit_signal(&HotkeyBridge::toggle_click_through)},
        {TOGGLE_VISIBILITY_SHORTCUT, emit_signal(&HotkeyBridge::toggle_visibility)},
        {TOGGLE_FADE_SHORTCUT, emit_signal(&HotkeyBridge::toggle_fade)},
        {QUIT_SHORTCUT, emit_signal(&HotkeyBridge::quit_app)},
        {UNDO_SHORTCUT, emit_signal(&HotkeyBridge::undo)},
        {CLEAR_SHORTCUT, emit_signal(&HotkeyBridge::clear_all)},
        {WIDTH_INCREASE_SHORTCUT, emit_signal(&HotkeyBridge::width_increase)},
        {WIDTH_DECREASE_SHORTCUT, emit_signal(&HotkeyBridge::width_decrease)},
    };
    for (const ToolShortcut &entry : TOOL_SHORTCUTS) {
        const QString tool = QString::fromLatin1(entry.tool);
        list.push_back({entry.combination, [bridge, tool] { emit bridge->select_tool(tool); }});
    }
    for (int slot = 0; slot < int(COLOR_SHORTCUT_COMBOS.size()); ++slot) {
        list.push_back({COLOR_SHORTCUT_COMBOS[size_t(slot)],
                        [bridge, slot] { emit bridge->select_color_slot(slot); }});
    }
    return list;
}

std::vector<HotkeyFailure> register_hotkeys(HotkeyFacility &facility,
                                            const std::vector<HotkeyRegistration> &registrations)
{
    std::vector<HotkeyFailure> failures;
    for (const HotkeyRegistration &registration : registrations) {
        if (const auto error =
                facility.register_hotkey(registration.combination, registration.callback))
            failures.push_back({registration.combination, *error});
    }
    return failures;
}

void print_failure_notice(const std::vector<HotkeyFailure> &failures)
{
    if (failures.empty())
        return;
    print_line(QStringLiteral("Hinweis: Folgende Hotkeys konnten nicht registriert werden "
                              "(ggf. als Administrator starten):"));
    for (const HotkeyFailure &failure : failures)
        print_line(QStringLiteral("  %1: %2").arg(failure.combination, failure.error));
}

QString missing_facility_notice(const HotkeyLoadFailure &failure)
{
    if (failure.package.isEmpty())
        return QStringLiteral("Hinweis: %1 -> keine globalen Hotkeys. %2")
            .arg(failure.reason, failure.instruction);
    return QStringLiteral("Hinweis: Paket '%1' nicht gefunden -> keine globalen Hotkeys. %2")
        .arg(failure.package, failure.instruction);
}
