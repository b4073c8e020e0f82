#include "hotkeys/x11hotkeyfacility.h"

#include "hotkeys/nullhotkeyfacility.h"

#include <QStandardPaths>
#include <QStringList>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <future>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint8_t BAD_ACCESS = 10;

// NumLock and CapsLock must not stop a hotkey, so every grab is repeated with
// each combination of the two.
constexpr uint16_t LOCK_MASKS = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
constexpr uint16_t LOCK_VARIANTS[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, LOCK_MASKS};
constexpr uint16_t MODIFIER_MASKS = 0xff;

struct Chord
{
    uint16_t modifiers = 0;
    xcb_keysym_t keysym = XCB_NO_SYMBOL;
};

// Keysyms of Latin-1 characters equal their code points.
xcb_keysym_t keysym_of(const QString &key)
{
    if (key == QLatin1String("plus"))
        return '+';
    if (key.size() != 1)
        return XCB_NO_SYMBOL;
    const char c = key.at(0).toLatin1();
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')
        return static_cast<xcb_keysym_t>(c);
    return XCB_NO_SYMBOL;
}

std::optional<Chord> parse_chord(const QString &combination)
{
    const QStringList keys = combination.split(QLatin1Char('+'));
    Chord chord;
    for (int i = 0; i + 1 < keys.size(); ++i) {
        if (keys[i] == QLatin1String("ctrl"))
            chord.modifiers |= XCB_MOD_MASK_CONTROL;
        else if (keys[i] == QLatin1String("alt"))
            chord.modifiers |= XCB_MOD_MASK_1;
        else if (keys[i] == QLatin1String("shift"))
            chord.modifiers |= XCB_MOD_MASK_SHIFT;
        else
            return std::nullopt;
    }
    chord.keysym = keysym_of(keys.last());
    if (chord.keysym == XCB_NO_SYMBOL)
        return std::nullopt;
    return chord;
}

QString describe_x_error(uint8_t error_code)
{
    if (error_code == BAD_ACCESS)
        return QStringLiteral("bereits von einem anderen Programm belegt");
    return QStringLiteral("vom X-Server abgelehnt (Fehler %1)").arg(error_code);
}

HotkeyLoadFailure no_display_failure()
{
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (wayland && QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty())
        return {QStringLiteral("xwayland"), QString(),
                QStringLiteral("Mit 'sudo apt install xwayland' installieren und neu anmelden.")};
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString reason = display.isEmpty()
                               ? QStringLiteral("Keine X11-Anzeige (DISPLAY ist nicht gesetzt)")
                               : QStringLiteral("X11-Anzeige '%1' nicht erreichbar").arg(display);
    return {QString(), reason,
            QStringLiteral("Globale Hotkeys brauchen einen X-Server: unter X11 oder mit "
                           "XWayland starten.")};
}

HotkeyLoadFailure no_keymap_failure()
{
    return {QString(), QStringLiteral("Der X-Server liefert keine Tastaturbelegung"),
            QStringLiteral("Globale Hotkeys brauchen einen X-Server mit Tastatur.")};
}

xcb_window_t root_of(const xcb_setup_t *setup, int screen_number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen_number && it.rem > 1; ++i)
        xcb_screen_next(&it);
    return it.data->root;
}

bool can_read_keymap(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const auto cookie = xcb_get_keyboard_mapping(connection, setup->min_keycode,
                                                 setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t *reply =
        xcb_get_keyboard_mapping_reply(connection, cookie, nullptr);
    std::free(reply);
    return reply != nullptr;
}

} // namespace

// The connection is made by load() and from the start of the watching thread
// on is used by that thread alone: it grabs, regrabs after keyboard mapping
// changes, reads key presses and runs the callbacks. Other threads only queue
// registration requests and wait for their result.
struct X11HotkeyFacility::Watcher
{
    struct Hotkey
    {
        Chord chord;
        std::function<void()> callback;
    };
    struct Grab
    {
        xcb_keycode_t keycode;
        uint16_t modifiers;
        size_t hotkey;
    };
    struct Request
    {
        Chord chord;
        std::function<void()> callback;
        std::promise<std::optional<QString>> result;
    };

    xcb_connection_t *const connection;
    const xcb_window_t root;
    xcb_key_symbols_t *const symbols;
    const int wake_fd;
    std::thread thread;

    // The watching thread's own state.
    std::vector<Hotkey> hotkeys;
    std::vector<Grab> grabs;

    // Shared with registering threads, under the mutex.
    std::mutex mutex;
    std::deque<Request> requests;
    bool stopping = false;
    bool finished = false;

    Watcher(xcb_connection_t *connection, xcb_window_t root, int wake_fd)
        : connection(connection)
        , root(root)
        , symbols(xcb_key_symbols_alloc(connection))
        , wake_fd(wake_fd)
    {}

    ~Watcher()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake();
        if (thread.joinable())
            thread.join();
        xcb_key_symbols_free(symbols);
        xcb_disconnect(connection);
        close(wake_fd);
    }

    void wake()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = write(wake_fd, &one, sizeof one);
    }

    std::optional<QString> submit(const Chord &chord, std::function<void()> callback)
    {
        std::future<std::optional<QString>> result;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (finished)
                return QStringLiteral("Verbindung zum X-Server verloren");
            requests.push_back({chord, std::move(callback), {}});
            result = requests.back().result.get_future();
        }
        wake();
        return result.get();
    }

    void run()
    {
        while (serve_requests()) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
                handle(event);
                std::free(event);
            }
            if (xcb_connection_has_error(connection))
                break;
            xcb_flush(connection);
            if (!wait_for_input())
                break;
        }
        refuse_pending_requests();
    }

    bool wait_for_input()
    {
        pollfd fds[] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {wake_fd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            return errno == EINTR;
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const auto read_bytes = read(wake_fd, &count, sizeof count);
        }
        return true;
    }

    // Returns false once the facility is being destroyed.
    bool serve_requests()
    {
        for (;;) {
            Request request;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping)
                    return false;
                if (requests.empty())
                    return true;
                request = std::move(requests.front());
                requests.pop_front();
            }
            request.result.set_value(add_hotkey(request.chord, std::move(request.callback)));
        }
    }

    void refuse_pending_requests()
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        for (Request &request : requests)
            request.result.set_value(QStringLiteral("Verbindung zum X-Server verloren"));
        requests.clear();
    }

    std::optional<QString> add_hotkey(const Chord &chord, std::function<void()> callback)
    {
        const std::optional<QString> error = grab(chord, hotkeys.size());
        if (!error)
            hotkeys.push_back({chord, std::move(callback)});
        return error;
    }

    // The key and modifier states that press a chord in the current mapping. A
    // key that gives the keysym only on its shifted level (plus on a US layout)
    // is taken with and without Shift.
    std::vector<Grab> grabs_for(const Chord &chord, size_t hotkey)
    {
        std::vector<Grab> wanted;
        xcb_keycode_t *keycodes = xcb_key_symbols_get_keycode(symbols, chord.keysym);
        for (xcb_keycode_t *code = keycodes; code && *code != XCB_NO_SYMBOL; ++code) {
            const auto known = [&](const Grab &g) { return g.keycode == *code; };
            if (std::any_of(wanted.begin(), wanted.end(), known))
                continue;
            wanted.push_back({*code, chord.modifiers, hotkey});
            if (xcb_key_symbols_get_keysym(symbols, *code, 0) != chord.keysym)
                wanted.push_back({*code, uint16_t(chord.modifiers | XCB_MOD_MASK_SHIFT), hotkey});
        }
        std::free(keycodes);
        return wanted;
    }

    std::optional<QString> grab(const Chord &chord, size_t hotkey)
    {
        const std::vector<Grab> wanted = grabs_for(chord, hotkey);
        if (wanted.empty())
            return QStringLiteral("Taste fehlt in der Tastaturbelegung");
        std::vector<xcb_void_cookie_t> cookies;
        for (const Grab &g : wanted) {
            for (uint16_t lock : LOCK_VARIANTS)
                cookies.push_back(xcb_grab_key_checked(connection, 1, root, g.modifiers | lock,
                                                       g.keycode, XCB_GRAB_MODE_ASYNC,
                                                       XCB_GRAB_MODE_ASYNC));
        }
        std::optional<QString> error;
        for (const xcb_void_cookie_t &cookie : cookies) {
            if (xcb_generic_error_t *failure = xcb_request_check(connection, cookie)) {
                if (!error)
                    error = describe_x_error(failure->error_code);
                std::free(failure);
            }
        }
        if (error)
            release(wanted);
        else
            grabs.insert(grabs.end(), wanted.begin(), wanted.end());
        return error;
    }

    // Drops the grabs of a half-registered combination so that nothing of it
    // stays taken.
    void release(const std::vector<Grab> &taken)
    {
        for (const Grab &g : taken) {
            for (uint16_t lock : LOCK_VARIANTS)
                xcb_ungrab_key(connection, g.keycode, root, g.modifiers | lock);
        }
    }

    void regrab_all()
    {
        xcb_ungrab_key(connection, XCB_GRAB_ANY, root, XCB_MOD_MASK_ANY);
        grabs.clear();
        for (size_t i = 0; i < hotkeys.size(); ++i)
            grab(hotkeys[i].chord, i);
    }

    void handle(xcb_generic_event_t *event)
    {
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS:
            dispatch(reinterpret_cast<xcb_key_press_event_t *>(event));
            break;
        case XCB_MAPPING_NOTIFY:
            if (xcb_refresh_keyboard_mapping(symbols,
                                             reinterpret_cast<xcb_mapping_notify_event_t *>(event)))
                regrab_all();
            break;
        default:
            break;
        }
    }

    void dispatch(const xcb_key_press_event_t *press)
    {
        const uint16_t modifiers = press->state & MODIFIER_MASKS & ~LOCK_MASKS;
        for (const Grab &g : grabs) {
            if (g.keycode == press->detail && g.modifiers == modifiers) {
                hotkeys[g.hotkey].callback();
                return;
            }
        }
    }
};

X11HotkeyFacility::X11HotkeyFacility(std::unique_ptr<Watcher> watcher)
    : watcher(std::move(watcher))
{}

X11HotkeyFacility::~X11HotkeyFacility() = default;

std::unique_ptr<HotkeyFacility> X11HotkeyFacility::load()
{
    int screen_number = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return std::make_unique<NullHotkeyFacility>(no_display_failure());
    }
    if (!can_read_keymap(connection)) {
        xcb_disconnect(connection);
        return std::make_unique<NullHotkeyFacility>(no_keymap_failure());
    }
    const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd < 0) {
        xcb_disconnect(connection);
        return std::make_unique<NullHotkeyFacility>(HotkeyLoadFailure{
            QString(), QStringLiteral("Kein Ereigniskanal für den Hotkey-Thread"),
            QStringLiteral("Das System hat keine freien Dateideskriptoren mehr.")});
    }
    auto watcher = std::make_unique<Watcher>(
        connection, root_of(xcb_get_setup(connection), screen_number), wake_fd);
    Watcher *running = watcher.get();
    watcher->thread = std::thread([running] { running->run(); });
    return std::unique_ptr<HotkeyFacility>(new X11HotkeyFacility(std::move(watcher)));
}

std::optional<QString> X11HotkeyFacility::register_hotkey(const QString &combination, Repeat,
                                                          std::function<void()> callback)
{
    const std::optional<Chord> chord = parse_chord(combination);
    if (!chord)
        return QStringLiteral("unbekannte Tastenkombination");
    return watcher->submit(*chord, std::move(callback));
}
