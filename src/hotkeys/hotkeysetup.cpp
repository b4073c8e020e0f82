// The hotkey set-up of the start and its notices.

#include "hotkeys/hotkeysetup.h"

#include "actions/keybindings.h"
#include "common/noticewriter.h"

namespace {

void print_line(const QString &line)
{
    NoticeWriter::standard_output().print(line);
}

} // namespace

void install_hotkeys(Actions &actions, HotkeyFacility &facility, bool wayland_session)
{
    // Without a usable facility this one notice is all that happens: nothing is connected or
    // registered.
    if (const std::optional<HotkeyLoadFailure> reason = facility.unavailable()) {
        print_line(missing_facility_notice(*reason));
        return;
    }
    // Connected before the first registration, so that a loss reported meanwhile is not missed.
    // With the facility as context object, a signal emitted on its own thread is queued to the
    // thread the facility object belongs to.
    QObject::connect(&facility, &HotkeyFacility::hotkeys_lost, &facility, &print_failure_notice);
    print_failure_notice(register_hotkeys(facility, hotkey_registrations(actions)));
    if (const std::optional<QString> notice = wayland_hotkey_notice(facility, wayland_session))
        print_line(*notice);
}

std::vector<HotkeyRegistration> hotkey_registrations(Actions &actions)
{
    std::vector<HotkeyRegistration> registrations;
    // Taken by non-const reference so that the trigger can be moved into the registration; a const
    // one would silently be copied.
    for (KeyBinding &binding : key_bindings(actions))
        registrations.push_back({binding.combination,
                                 binding.repeats ? HotkeyFacility::Repeat::WhileHeld
                                                 : HotkeyFacility::Repeat::OncePerPress,
                                 std::move(binding.trigger)});
    return registrations;
}

std::vector<HotkeyFailure> register_hotkeys(HotkeyFacility &facility,
                                            const std::vector<HotkeyRegistration> &registrations)
{
    std::vector<HotkeyFailure> failures;
    for (const HotkeyRegistration &registration : registrations) {
        // The test is whether there is an error, not whether it has text: a refusal with an empty
        // string still counts. One refusal does not stop the rest from being tried.
        if (const auto error = facility.register_hotkey(registration.combination,
                                                        registration.repeat, registration.callback))
            failures.push_back({registration.combination, *error});
    }
    return failures;
}

QString missing_facility_notice(const HotkeyLoadFailure &failure)
{
    // An empty package name means that no package is to blame, so the reason takes its place. Both
    // texts go into one arg() call, which fills the places in a single pass: a "%2" inside the
    // first text would stay as it is.
    if (failure.package.isEmpty())
        return QStringLiteral("Hinweis: %1 -> keine globalen Hotkeys. %2")
            .arg(failure.reason, failure.instruction);
    return QStringLiteral("Hinweis: Paket '%1' nicht gefunden -> keine globalen Hotkeys. %2")
        .arg(failure.package, failure.instruction);
}

std::optional<QString> wayland_hotkey_notice(const HotkeyFacility &facility, bool wayland_session)
{
    // All three conditions must allow the notice. For example, a Wayland session with a working
    // facility that grabs keys through X11 gets it; on an X11 session the first test already ends
    // the matter. The facility is asked again whether it is available, because this function can
    // be called without install_hotkeys.
    if (!wayland_session || facility.unavailable() || facility.fires_over_wayland_windows())
        return std::nullopt;
    return QStringLiteral(
        "Hinweis: Auf diesem Wayland-Desktop wirken die globalen Hotkeys nur, solange ein "
        "X11-Fenster den Fokus hat. Die Aktionen lassen sich über D-Bus an die Tastenkürzel "
        "des Desktops binden, siehe docs/hotkeys-and-dbus.md, "
        "Abschnitt \"Wayland desktops and D-Bus\".");
}
