// The X11 hotkey facility's thread: grabs, regrabs and key events.

#include "hotkeys/x11hotkeywatcher.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr uint8_t BAD_ACCESS = 10;
constexpr uint16_t MODIFIER_MASKS = 0xff;
constexpr xcb_keysym_t NUM_LOCK = 0xff7f;
constexpr xcb_keysym_t SCROLL_LOCK = 0xff14;

// Layout switchers and xmodmap change the mapping in several steps; the keys
// are taken again once the steps are over, so that a passing state reports
// nothing.
constexpr std::chrono::milliseconds MAPPING_SETTLE_TIME{150};

QString describe_x_error(uint8_t error_code)
{
    if (error_code == BAD_ACCESS)
        return QStringLiteral("bereits von einem anderen Programm belegt");
    return QStringLiteral("vom X-Server abgelehnt (Fehler %1)").arg(error_code);
}

bool same_key(const X11KeyGrab &a, const X11KeyGrab &b)
{
    return a.keycode == b.keycode && a.modifiers == b.modifiers;
}

bool holds_key(const std::vector<X11KeyGrab> &grabs, const X11KeyGrab &grab)
{
    return std::any_of(grabs.begin(), grabs.end(),
                       [&grab](const X11KeyGrab &g) { return same_key(g, grab); });
}

} // namespace

X11HotkeyWatcher::X11HotkeyWatcher(xcb_connection_t *x_connection, xcb_window_t root_window,
                                   int wake_descriptor, LostReport lost_report)
    : connection(x_connection)
    , root(root_window)
    , symbols(xcb_key_symbols_alloc(x_connection))
    , wake_fd(wake_descriptor)
    , report_lost(std::move(lost_report))
{
    thread = std::thread([this] { run(); });
}

X11HotkeyWatcher::~X11HotkeyWatcher()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake();
    thread.join();
    xcb_key_symbols_free(symbols);
    xcb_disconnect(connection);
    close(wake_fd);
}

void X11HotkeyWatcher::wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_fd, &one, sizeof one);
}

std::optional<QString> X11HotkeyWatcher::submit(const X11Chord &chord,
                                                HotkeyFacility::Repeat repeat,
                                                std::function<void()> callback)
{
    std::future<std::optional<QString>> result;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (finished)
            return QStringLiteral("Verbindung zum X-Server verloren");
        requests.push_back({{chord, repeat, std::move(callback), std::nullopt}, {}});
        result = requests.back().result.get_future();
    }
    wake();
    return result.get();
}

void X11HotkeyWatcher::run()
{
    lock_mask = read_lock_mask();
    while (serve_requests()) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            handle(event);
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            break;
        if (regrab_due && std::chrono::steady_clock::now() >= *regrab_due)
            regrab_after_mapping_change();
        xcb_flush(connection);
        // Waiting for the regrab's replies reads whatever the server sent
        // meanwhile, key presses included, into xcb's queue, where poll()
        // does not see them: they are handled before waiting.
        if (handle_queued_events())
            continue;
        if (!wait_for_input())
            break;
    }
    refuse_pending_requests();
}

bool X11HotkeyWatcher::handle_queued_events()
{
    bool handled = false;
    while (xcb_generic_event_t *event = xcb_poll_for_queued_event(connection)) {
        handle(event);
        std::free(event);
        handled = true;
    }
    return handled;
}

bool X11HotkeyWatcher::wait_for_input()
{
    int timeout = -1;
    if (regrab_due) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            *regrab_due - std::chrono::steady_clock::now());
        timeout = int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    }
    pollfd fds[] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {wake_fd, POLLIN, 0}};
    if (poll(fds, 2, timeout) < 0)
        return errno == EINTR;
    if (fds[1].revents & POLLIN) {
        uint64_t count = 0;
        [[maybe_unused]] const auto read_bytes = read(wake_fd, &count, sizeof count);
    }
    return true;
}

// Returns false once the facility is being destroyed.
bool X11HotkeyWatcher::serve_requests()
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
        request.result.set_value(add_hotkey(std::move(request.hotkey)));
    }
}

void X11HotkeyWatcher::refuse_pending_requests()
{
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
    for (Request &request : requests)
        request.result.set_value(QStringLiteral("Verbindung zum X-Server verloren"));
    requests.clear();
}

// Every registration is kept, also a refused one: a later mapping change may
// make it possible.
std::optional<QString> X11HotkeyWatcher::add_hotkey(Hotkey hotkey)
{
    const size_t known = hotkeys.size();
    hotkeys.push_back(std::move(hotkey));
    apply(plan(), known);
    return hotkeys.back().error;
}

// Keys that stay where they were keep their grabs all along, so that no press
// of them goes to the focused window while the others are taken; a change of
// the lock modifiers changes every grab.
void X11HotkeyWatcher::regrab_after_mapping_change()
{
    regrab_due.reset();
    const uint16_t locks = read_lock_mask();
    if (locks != lock_mask) {
        xcb_ungrab_key(connection, XCB_GRAB_ANY, root, XCB_MOD_MASK_ANY);
        held.clear();
        lock_mask = locks;
    }
    apply(plan(), hotkeys.size());
}

X11GrabPlan X11HotkeyWatcher::plan() const
{
    std::vector<X11Chord> chords;
    for (const Hotkey &hotkey : hotkeys)
        chords.push_back(hotkey.chord);
    const xcb_setup_t *setup = xcb_get_setup(connection);
    return plan_key_grabs(chords, setup->min_keycode, setup->max_keycode,
                          [this](uint8_t keycode, int column) {
                              return xcb_key_symbols_get_keysym(symbols, keycode, column);
                          });
}

// Brings the grabs in line with the plan: keys no longer wanted are let go,
// each combination's new keys are taken, and a combination of which one grab
// is refused holds none of its keys. Combinations that worked before and do
// not any more are reported: those before `known`; the others are new and
// report through the registration's result.
void X11HotkeyWatcher::apply(const X11GrabPlan &plan, size_t known)
{
    std::vector<bool> worked;
    for (size_t i = 0; i < known; ++i)
        worked.push_back(!hotkeys[i].error);

    std::vector<X11KeyGrab> unwanted;
    for (const X11KeyGrab &grab : held) {
        if (!holds_key(plan.grabs, grab))
            unwanted.push_back(grab);
    }
    release(unwanted);

    std::vector<X11KeyGrab> now_held;
    for (size_t i = 0; i < hotkeys.size(); ++i) {
        hotkeys[i].error = plan.errors[i];
        if (plan.errors[i])
            continue;
        std::vector<X11KeyGrab> wanted, fresh;
        for (const X11KeyGrab &grab : plan.grabs) {
            if (grab.chord != i)
                continue;
            wanted.push_back(grab);
            if (!holds_key(held, grab))
                fresh.push_back(grab);
        }
        hotkeys[i].error = take(fresh);
        if (hotkeys[i].error)
            release(wanted);
        else
            now_held.insert(now_held.end(), wanted.begin(), wanted.end());
    }
    held = std::move(now_held);

    std::vector<HotkeyFailure> lost;
    for (size_t i = 0; i < worked.size(); ++i) {
        if (worked[i] && hotkeys[i].error)
            lost.push_back({hotkeys[i].chord.combination, *hotkeys[i].error});
    }
    if (!lost.empty())
        report_lost(lost);
}

std::optional<QString> X11HotkeyWatcher::take(const std::vector<X11KeyGrab> &wanted)
{
    std::vector<xcb_void_cookie_t> cookies;
    for (const X11KeyGrab &grab : wanted) {
        for (uint16_t lock : lock_variants())
            cookies.push_back(xcb_grab_key_checked(connection, 1, root, grab.modifiers | lock,
                                                   grab.keycode, XCB_GRAB_MODE_ASYNC,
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
    return error;
}

void X11HotkeyWatcher::release(const std::vector<X11KeyGrab> &grabs)
{
    for (const X11KeyGrab &grab : grabs) {
        for (uint16_t lock : lock_variants())
            xcb_ungrab_key(connection, grab.keycode, root, grab.modifiers | lock);
    }
}

// CapsLock, NumLock and ScrollLock must not stop a hotkey, so every grab is
// repeated with each combination of the lock modifiers.
std::vector<uint16_t> X11HotkeyWatcher::lock_variants() const
{
    std::vector<uint16_t> variants;
    for (uint16_t subset = lock_mask;; subset = uint16_t((subset - 1) & lock_mask)) {
        variants.push_back(subset);
        if (subset == 0)
            return variants;
    }
}

// CapsLock is the Lock modifier by definition; NumLock and ScrollLock sit on
// whichever modifiers the server's modifier mapping gives their keys.
uint16_t X11HotkeyWatcher::read_lock_mask()
{
    uint16_t mask = XCB_MOD_MASK_LOCK;
    xcb_get_modifier_mapping_reply_t *reply =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (!reply)
        return mask;
    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(reply);
    const int per_modifier = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < per_modifier; ++i) {
            const xcb_keycode_t keycode = keycodes[modifier * per_modifier + i];
            for (int column = 0; keycode && column < 4; ++column) {
                const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols, keycode, column);
                if (keysym == NUM_LOCK || keysym == SCROLL_LOCK)
                    mask |= uint16_t(1u << modifier);
            }
        }
    }
    std::free(reply);
    // A lock on a modifier of the combinations themselves would make every
    // press look like a plain one; such a mapping keeps those modifiers.
    return mask & ~(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
}

void X11HotkeyWatcher::handle(xcb_generic_event_t *event)
{
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS:
        dispatch(reinterpret_cast<const xcb_key_press_event_t *>(event));
        break;
    case XCB_KEY_RELEASE: {
        const auto *release = reinterpret_cast<const xcb_key_release_event_t *>(event);
        released_at[release->detail] = release->time;
        break;
    }
    case XCB_MAPPING_NOTIFY: {
        auto *notify = reinterpret_cast<xcb_mapping_notify_event_t *>(event);
        if (notify->request == XCB_MAPPING_POINTER)
            break;
        xcb_refresh_keyboard_mapping(symbols, notify);
        regrab_due = std::chrono::steady_clock::now() + MAPPING_SETTLE_TIME;
        break;
    }
    default:
        break;
    }
}

// A press that comes with the same time as the release before it is the
// key's autorepeat; only combinations that step on while held act on it.
void X11HotkeyWatcher::dispatch(const xcb_key_press_event_t *press)
{
    const uint16_t modifiers = press->state & MODIFIER_MASKS & ~lock_mask;
    const bool repeated = press->time == released_at[press->detail];
    for (const X11KeyGrab &grab : held) {
        if (grab.keycode != press->detail || grab.modifiers != modifiers)
            continue;
        const Hotkey &hotkey = hotkeys[grab.chord];
        if (!repeated || hotkey.repeat == HotkeyFacility::Repeat::WhileHeld)
            hotkey.callback();
        return;
    }
}
