#pragma once

// The thread of the X11 hotkey facility: it owns the facility's connection to
// the X server, grabs and regrabs the keys and runs the callbacks.

#include "hotkeys/hotkeyfacility.h"
#include "hotkeys/x11grabplan.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

// The connection is handed over by the facility and from then on used by the
// watching thread alone: it grabs, regrabs after keyboard and modifier mapping
// changes, reads key events and runs the callbacks. Other threads only queue
// registration requests and wait for their result.
class X11HotkeyWatcher
{
public:
    // Receives, on the watching thread, the combinations that worked and stopped.
    using LostReport = std::function<void(const std::vector<HotkeyFailure> &)>;

    // Takes over the connection and the wake-up descriptor and starts the thread.
    X11HotkeyWatcher(xcb_connection_t *connection, xcb_window_t root, int wake_fd,
                     LostReport report_lost);
    ~X11HotkeyWatcher();

    X11HotkeyWatcher(const X11HotkeyWatcher &) = delete;
    X11HotkeyWatcher &operator=(const X11HotkeyWatcher &) = delete;

    // From any thread but the watching one; waits for the grab's outcome.
    std::optional<QString> submit(const X11Chord &chord, HotkeyFacility::Repeat repeat,
                                  std::function<void()> callback);

private:
    struct Hotkey
    {
        X11Chord chord;
        HotkeyFacility::Repeat repeat;
        std::function<void()> callback;
        std::optional<QString> error; // why it is not grabbed now
    };
    struct Request
    {
        Hotkey hotkey;
        std::promise<std::optional<QString>> result;
    };

    void run();
    bool serve_requests();
    void refuse_pending_requests();
    // Handles the events already read from the connection; says whether there were any.
    bool handle_queued_events();
    bool wait_for_input();
    void wake();

    std::optional<QString> add_hotkey(Hotkey hotkey);
    void regrab_after_mapping_change();
    void apply(const X11GrabPlan &plan, size_t known);
    std::optional<QString> take(const std::vector<X11KeyGrab> &wanted);
    void release(const std::vector<X11KeyGrab> &grabs);
    std::vector<uint16_t> lock_variants() const;
    uint16_t read_lock_mask();
    X11GrabPlan plan() const;

    void handle(xcb_generic_event_t *event);
    void dispatch(const xcb_key_press_event_t *press);

    xcb_connection_t *const connection;
    const xcb_window_t root;
    xcb_key_symbols_t *const symbols;
    const int wake_fd;
    const LostReport report_lost;

    // The watching thread's own state.
    std::vector<Hotkey> hotkeys;
    std::vector<X11KeyGrab> held;
    uint16_t lock_mask = XCB_MOD_MASK_LOCK;
    // When each key was last released: an autorepeat sends a release and a
    // press with the same time.
    std::array<xcb_timestamp_t, 256> released_at{};
    std::optional<std::chrono::steady_clock::time_point> regrab_due;

    // Shared with registering threads, under the mutex.
    std::mutex mutex;
    std::deque<Request> requests;
    bool stopping = false;
    bool finished = false;

    std::thread thread;
};
