// The hotkey set-up of the start and its notices.

#include "hotkeys/hotkeysetup.h"

#include "actions/actions.h"
#include "common/noticewriter.h"
#include "hotkeys/shortcuts.h"

namespace {

void print_line(const QString &line)
{
    NoticeWriter::standard_output().print(line);
}

} // namespace

void install_hotkeys(Actions &actions, HotkeyFacility &facility, bool wayland_session)
{
    if (const std::optional<HotkeyLoadFailure> reason = facility.unavailable()) {
        print_line(missing_facility_notice(*reason));
        return;
    }
    QObject::connect(&facility, &HotkeyFacility::hotkeys_lost, &facility, &print_failure_notice);
    print_failure_notice(register_hotkeys(facility, hotkey_registrations(actions)));
    if (const std::optional<QString> notice = wayland_hotkey_notice(facility, wayland_session))
        print_line(*notice);
}

std::vector<HotkeyRegistration> hotkey_registrations(Actions &actions)
{
    Actions *const hub = &actions;
    const auto emit_signal = [hub](void (Actions::*signal)()) {
        return [hub, signal] { emit(hub->*signal)(); };
    };
    // Stepping the width, undoing and redoing go on while the keys are held; a switch,
    // quitting or a choice acts once however long the keys are held.
    constexpr auto ONCE = HotkeyFacility::Repeat::OncePerPress;
    constexpr auto HELD = HotkeyFacility::Repeat::WhileHeld;
    std::vector<HotkeyRegistration> list = {
        {TOGGLE_CLICK_THROUGH_SHORTCUT, ONCE, emit_signal(&Actions::toggle_click_through)},
        {TOGGLE_VISIBILITY_SHORTCUT, ONCE, emit_signal(&Actions::toggle_visibility)},
        {TOGGLE_FADE_SHORTCUT, ONCE, emit_signal(&Actions::toggle_fade)},
        {QUIT_SHORTCUT, ONCE, emit_signal(&Actions::quit_app)},
        {UNDO_SHORTCUT, HELD, emit_signal(&Actions::undo)},
        {CLEAR_SHORTCUT, ONCE, emit_signal(&Actions::clear_all)},
        {WIDTH_INCREASE_SHORTCUT, HELD, emit_signal(&Actions::width_increase)},
        {WIDTH_DECREASE_SHORTCUT, HELD, emit_signal(&Actions::width_decrease)},
        {REDO_SHORTCUT, HELD, emit_signal(&Actions::redo)},
    };
    for (const ToolShortcut &entry : TOOL_SHORTCUTS) {
        const QString tool = QString::fromLatin1(entry.tool);
        list.push_back({entry.combination, ONCE, [hub, tool] { emit hub->select_tool(tool); }});
    }
    for (int slot = 0; slot < int(COLOR_SHORTCUT_COMBOS.size()); ++slot) {
        list.push_back({COLOR_SHORTCUT_COMBOS[size_t(slot)], ONCE,
                        [hub, slot] { emit hub->select_color_slot(slot); }});
    }
    list.push_back({TOGGLE_WHITEBOARD_SHORTCUT, ONCE, emit_signal(&Actions::toggle_whiteboard)});
    list.push_back({TOGGLE_BLACKBOARD_SHORTCUT, ONCE, emit_signal(&Actions::toggle_blackboard)});
    list.push_back({SAVE_PICTURE_SHORTCUT, ONCE, [hub] { emit hub->save_picture(0); }});
    list.push_back({COPY_PICTURE_SHORTCUT, ONCE, emit_signal(&Actions::copy_picture)});
    return list;
}

std::vector<HotkeyFailure> register_hotkeys(HotkeyFacility &facility,
                                            const std::vector<HotkeyRegistration> &registrations)
{
    std::vector<HotkeyFailure> failures;
    for (const HotkeyRegistration &registration : registrations) {
        if (const auto error = facility.register_hotkey(registration.combination,
                                                        registration.repeat, registration.callback))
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

std::optional<QString> wayland_hotkey_notice(const HotkeyFacility &facility, bool wayland_session)
{
    if (!wayland_session || facility.unavailable() || facility.fires_over_wayland_windows())
        return std::nullopt;
    return QStringLiteral(
        "Hinweis: Auf diesem Wayland-Desktop wirken die globalen Hotkeys nur, solange ein "
        "X11-Fenster den Fokus hat. Die Aktionen lassen sich über D-Bus an die Tastenkürzel "
        "des Desktops binden, siehe docs/hotkeys-and-dbus.md, "
        "Abschnitt \"Wayland desktops and D-Bus\".");
}
