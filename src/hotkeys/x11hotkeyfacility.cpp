// Loading the X11 hotkey facility and registering combinations with it.

#include "hotkeys/x11hotkeyfacility.h"

#include "hotkeys/nullhotkeyfacility.h"
#include "hotkeys/x11grabplan.h"
#include "hotkeys/x11hotkeywatcher.h"
#include "platform/x11connection.h"

#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <sys/eventfd.h>

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>

namespace {

// Under Qt's xcb platform the display the program's windows are on, which a
// -display argument may have chosen; elsewhere (XWayland) the one DISPLAY names.
QByteArray application_display()
{
    // The returned QByteArray copies the text, so it does not depend on the display staying open.
    if (Display *display = x11_display())
        return DisplayString(display);
    return qgetenv("DISPLAY");
}

// XWayland is named as the missing piece just when a Wayland display is named and no Xwayland
// executable is on the search path. With Xwayland installed, the failure falls through to the
// general text: an unset DISPLAY, or the name that could not be reached, such as ':5'.
HotkeyLoadFailure no_display_failure(const QByteArray &display, bool wayland_named)
{
    if (wayland_named && QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty())
        return {QStringLiteral("xwayland"), QString(),
                QStringLiteral("Mit 'sudo apt install xwayland' installieren und neu anmelden.")};
    const QString reason = display.isEmpty()
                               ? QStringLiteral("Keine X11-Anzeige (DISPLAY ist nicht gesetzt)")
                               : QStringLiteral("X11-Anzeige '%1' nicht erreichbar")
                                     .arg(QString::fromLocal8Bit(display));
    return {QString(), reason,
            QStringLiteral("Globale Hotkeys brauchen einen X-Server: unter X11 oder mit "
                           "XWayland starten.")};
}

HotkeyLoadFailure no_keymap_failure()
{
    return {QString(), QStringLiteral("Der X-Server liefert keine Tastaturbelegung"),
            QStringLiteral("Globale Hotkeys brauchen einen X-Server mit Tastatur.")};
}

bool can_read_keymap(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    // Both ends of the keycode range count, hence the + 1: keycodes 8 to 255 are 248 keys.
    const auto cookie = xcb_get_keyboard_mapping(connection, setup->min_keycode,
                                                 setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t *reply =
        xcb_get_keyboard_mapping_reply(connection, cookie, nullptr);
    std::free(reply);
    return reply != nullptr;
}

} // namespace

X11HotkeyFacility::X11HotkeyFacility() = default;

// Defined here because the header only forward-declares X11HotkeyWatcher, and the unique_ptr needs
// the full type to delete it. Deleting the watcher stops and joins its thread.
X11HotkeyFacility::~X11HotkeyFacility() = default;

std::unique_ptr<HotkeyFacility> X11HotkeyFacility::load(bool wayland_named)
{
    const QByteArray display = application_display();
    int screen_number = 0;
    // xcb_connect() does not return null on failure but a connection in an error state, which
    // still has to be released with xcb_disconnect(). For a display ":0.1" it sets screen_number
    // to 1.
    xcb_connection_t *connection =
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen_number);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return std::make_unique<NullHotkeyFacility>(no_display_failure(display, wayland_named));
    }
    if (!can_read_keymap(connection)) {
        xcb_disconnect(connection);
        return std::make_unique<NullHotkeyFacility>(no_keymap_failure());
    }
    // Non-blocking, so that the watcher's read cannot hang. Up to here a failure must release the
    // connection itself; from the watcher's construction on, its destructor closes both.
    const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd < 0) {
        xcb_disconnect(connection);
        return std::make_unique<NullHotkeyFacility>(HotkeyLoadFailure{
            QString(), QStringLiteral("Kein Ereigniskanal für den Hotkey-Thread"),
            QStringLiteral("Das System hat keine freien Dateideskriptoren mehr.")});
    }
    std::unique_ptr<X11HotkeyFacility> facility(new X11HotkeyFacility);
    // The raw pointer stays valid for the callback: the watcher is a member of this facility and
    // joins its thread before the facility is gone. The signal is emitted on the watching thread.
    X11HotkeyFacility *reporter = facility.get();
    facility->watcher = std::make_unique<X11HotkeyWatcher>(
        connection, x11_root_of(xcb_get_setup(connection), screen_number), wake_fd,
        [reporter](const std::vector<HotkeyFailure> &lost) { emit reporter->hotkeys_lost(lost); });
    return facility;
}

std::optional<QString> X11HotkeyFacility::register_hotkey(const QString &combination, Repeat repeat,
                                                          std::function<void()> callback)
{
    const std::optional<X11Chord> chord = parse_x11_chord(combination);
    if (!chord)
        return QStringLiteral("unbekannte Tastenkombination");
    // Blocks until the watching thread has tried the grab. Callbacks run on that thread, so a
    // registration from inside one would wait for itself forever. A combination refused by the
    // server is kept for later mapping changes; one that does not parse never gets this far.
    return watcher->submit(*chord, repeat, std::move(callback));
}

// load() returns this class only after each step succeeded. A connection lost later shows up as an
// error of register_hotkey() instead.
std::optional<HotkeyLoadFailure> X11HotkeyFacility::unavailable() const
{
    return std::nullopt;
}

bool X11HotkeyFacility::fires_over_wayland_windows() const
{
    return false;
}
