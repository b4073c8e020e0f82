// Ink latency of a freehand drag, as a person sees it: presses the left button
// through the XTEST extension, sends pointer motions, and times from each
// motion (sent and synced) until the pixel in the middle of its new segment,
// read back from the root window, changes.
//   inklatency [--rate HZ [--send-only]] X Y WIDTH HEIGHT MOTIONS [SEED]
// Draws rows over WIDTH pixels from (X, Y), 24 pixels apart, to and fro, and
// starts again at Y once the rows fill HEIGHT pixels.
// Without --rate, single motions: each comes once the last paint has settled,
// at a random phase of a 16 ms frame, 40 to 56 ms after the one before.
// With --rate, a stream: motions come HZ times a second whether or not the
// ink of the ones before has shown, as from a mouse that reports at that rate;
// the screen is read every quarter of a millisecond in between. --send-only
// sends the same drag without reading the screen, for measuring the cost of
// a drag; it prints the motions sent and the rate reached.
// Prints: median, 90th percentile and worst in milliseconds, the number of
// motions timed, how many never showed within half a second, and the rate in
// motions a second that the stream reached (0 for single motions).
//   inklatency --type X Y CHARACTERS [SEED]
// Typing instead: clicks at (X, Y), where the text tool starts a text, and
// types "m" CHARACTERS times, each key once the last has shown, at a random
// phase of a 16 ms frame as above; times from each key (pressed, released and
// synced) until a pixel changes in the strip just right of the ink typed so
// far, where the new glyph and the cursor after it appear. Prints the same
// fields (the rate 0).

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int STEP = 16;    // pixels between two motions along a row
constexpr int ROW_GAP = 24; // pixels between two rows
constexpr double TIMEOUT_MS = 500.0;
constexpr auto POLL_PAUSE = std::chrono::microseconds(250);

struct Point
{
    int x;
    int y;
};

struct Display
{
    xcb_connection_t *connection;
    xcb_window_t root;

    void sync()
    {
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    void fake(uint8_t type, uint8_t detail, int x = 0, int y = 0)
    {
        xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, root, int16_t(x),
                            int16_t(y), 0);
        xcb_flush(connection);
    }

    // The pixels of a row of the screen from `left` to `right`, inclusive.
    std::vector<uint32_t> row(int left, int right, int y)
    {
        std::vector<uint32_t> pixels(size_t(right - left + 1), 0);
        auto cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(left),
                                    int16_t(y), uint16_t(pixels.size()), 1, ~0u);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> reply(
            xcb_get_image_reply(connection, cookie, nullptr), &free);
        if (reply)
            std::memcpy(
                pixels.data(), xcb_get_image_data(reply.get()),
                std::min(pixels.size() * 4, size_t(xcb_get_image_data_length(reply.get()))));
        for (uint32_t &p : pixels)
            p &= 0xffffff;
        return pixels;
    }

    uint32_t pixel(int x, int y) { return row(x, x, y).front(); }

    // The pixels of a rectangle, row after row.
    std::vector<uint32_t> area(int left, int top, int width, int height)
    {
        std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
        auto cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(left),
                                    int16_t(top), uint16_t(width), uint16_t(height), ~0u);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> reply(
            xcb_get_image_reply(connection, cookie, nullptr), &free);
        if (reply)
            std::memcpy(
                pixels.data(), xcb_get_image_data(reply.get()),
                std::min(pixels.size() * 4, size_t(xcb_get_image_data_length(reply.get()))));
        for (uint32_t &p : pixels)
            p &= 0xffffff;
        return pixels;
    }

    // The key code that types `keysym` without modifiers; 0 when none does.
    uint8_t keycode(uint32_t keysym)
    {
        const xcb_setup_t *setup = xcb_get_setup(connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> reply(
            xcb_get_keyboard_mapping_reply(
                connection,
                xcb_get_keyboard_mapping(connection, setup->min_keycode, uint8_t(count)), nullptr),
            &free);
        if (!reply)
            return 0;
        const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
        for (int i = 0; i < count; ++i)
            if (keysyms[i * reply->keysyms_per_keycode] == keysym)
                return uint8_t(setup->min_keycode + i);
        return 0;
    }
};

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The pointer's way: one motion a STEP along rows, the first rightwards, the
// next back leftwards below it, and so on, starting again at the top once the
// rows fill the height. The step down at a row's end is a segment of its own,
// clear of the rows.
struct Path
{
    Point start;
    int width;
    int height;

    Point at(int motion) const
    {
        const int per_row = width / STEP + 1;
        const int rows = std::max(1, height / ROW_GAP);
        const int row = motion / per_row;
        const int column = row % 2 == 0 ? motion % per_row : per_row - 1 - motion % per_row;
        return {start.x + column * STEP, start.y + row % rows * ROW_GAP};
    }
    // The middle of the segment that motion `motion` adds.
    Point middle(int motion) const
    {
        const Point a = at(motion - 1);
        const Point b = at(motion);
        return {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
};

struct Result
{
    std::vector<double> latencies;
    int lost = 0;
    double rate = 0.0;
};

// Polls until `changed` holds, at most TIMEOUT_MS from now: the time it took
// goes into the result, or the input counts as lost.
template <typename Changed> void await_change(Result &result, Changed changed)
{
    const auto sent = Clock::now();
    while (ms_since(sent) < TIMEOUT_MS) {
        if (changed()) {
            result.latencies.push_back(ms_since(sent));
            return;
        }
    }
    ++result.lost;
}

// Each motion once the last has settled, at a random phase of a frame.
Result single_motions(Display &display, const Path &path, int motions, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> phase(0.0, 16.0);
    Result result;
    for (int i = 1; i <= motions; ++i) {
        std::this_thread::sleep_for(
            std::chrono::duration<double, std::milli>(40.0 + phase(random)));
        const Point to = path.at(i);
        const Point mid = path.middle(i);
        const uint32_t before = display.pixel(mid.x, mid.y);
        display.fake(XCB_MOTION_NOTIFY, 0, to.x, to.y);
        display.sync();
        await_change(result, [&] { return display.pixel(mid.x, mid.y) != before; });
    }
    return result;
}

// A motion sent and not yet seen on screen.
struct Pending
{
    Point middle;
    uint32_t before;
    Clock::time_point sent;
    double latency = -1.0;
};

// Reads the rows that the pending motions' middles lie on, one request for
// each row, and takes off the front the motions that showed or timed out.
void look(Display &display, std::deque<Pending> &pending, Result &result)
{
    std::vector<int> ys;
    for (const Pending &p : pending)
        if (p.latency < 0 && std::find(ys.begin(), ys.end(), p.middle.y) == ys.end())
            ys.push_back(p.middle.y);
    for (int y : ys) {
        int left = std::numeric_limits<int>::max();
        int right = std::numeric_limits<int>::min();
        for (const Pending &p : pending) {
            if (p.latency < 0 && p.middle.y == y) {
                left = std::min(left, p.middle.x);
                right = std::max(right, p.middle.x);
            }
        }
        const std::vector<uint32_t> pixels = display.row(left, right, y);
        const auto seen = Clock::now();
        for (Pending &p : pending)
            if (p.latency < 0 && p.middle.y == y && pixels[size_t(p.middle.x - left)] != p.before)
                p.latency = std::chrono::duration<double, std::milli>(seen - p.sent).count();
    }
    while (!pending.empty()) {
        const Pending &p = pending.front();
        if (p.latency >= 0)
            result.latencies.push_back(p.latency);
        else if (ms_since(p.sent) > TIMEOUT_MS)
            ++result.lost;
        else
            break;
        pending.pop_front();
    }
}

// Motions at a fixed rate; in between, the screen is read for the ones sent.
Result stream(Display &display, const Path &path, int motions, double rate, bool send_only)
{
    Result result;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    // What the middles show before the drag gets there.
    std::vector<uint32_t> before(size_t(motions) + 1, 0);
    if (!send_only) {
        for (int i = 1; i <= motions; ++i) {
            const Point mid = path.middle(i);
            before[size_t(i)] = display.pixel(mid.x, mid.y);
        }
    }
    std::deque<Pending> pending;
    auto next = Clock::now();
    Clock::time_point first_sent;
    Clock::time_point last_sent;
    int sent = 0;
    while (sent < motions || !pending.empty()) {
        if (sent < motions && Clock::now() >= next) {
            ++sent;
            const Point to = path.at(sent);
            display.fake(XCB_MOTION_NOTIFY, 0, to.x, to.y);
            display.sync();
            last_sent = Clock::now();
            if (sent == 1)
                first_sent = last_sent;
            if (!send_only)
                pending.push_back({path.middle(sent), before[size_t(sent)], last_sent});
            next += period;
            continue;
        }
        if (pending.empty()) {
            std::this_thread::sleep_until(next);
            continue;
        }
        look(display, pending, result);
        const auto pause = Clock::now() + POLL_PAUSE;
        std::this_thread::sleep_until(sent < motions ? std::min(next, pause) : pause);
    }
    const double seconds = std::chrono::duration<double>(last_sent - first_sent).count();
    result.rate = seconds > 0.0 ? (motions - 1) / seconds : 0.0;
    return result;
}

// The band of the screen a line of text typed at the probe's point lies in:
// from a little above the point to below the 24-pixel font's descenders.
constexpr int TEXT_ABOVE = 4;
constexpr int TEXT_HEIGHT = 40;
// The strip read after each key: a glyph of the font and the cursor after it.
constexpr int GLYPH_STRIP = 32;

// The column right of the rightmost pixel in the band that differs from the
// backdrop; `left` when none does.
int ink_end(Display &display, int left, int top, int width, uint32_t backdrop)
{
    const std::vector<uint32_t> band = display.area(left, top, width, TEXT_HEIGHT);
    int end = left;
    for (int y = 0; y < TEXT_HEIGHT; ++y)
        for (int x = width - 1; x >= end - left; --x)
            if (band[size_t(y * width + x)] != backdrop) {
                end = left + x + 1;
                break;
            }
    return end;
}

Result typed_keys(Display &display, Point at, int characters, unsigned seed)
{
    Result result;
    const uint8_t key = display.keycode('m');
    if (key == 0) {
        std::fprintf(stderr, "inklatency: no key types \"m\"\n");
        result.lost = characters;
        return result;
    }
    const int top = at.y - TEXT_ABOVE;
    const int left = at.x - TEXT_ABOVE;
    const int width = characters * 24 + 2 * GLYPH_STRIP;
    const uint32_t backdrop = display.pixel(left, top);

    display.fake(XCB_MOTION_NOTIFY, 0, at.x, at.y);
    display.fake(XCB_BUTTON_PRESS, 1);
    display.fake(XCB_BUTTON_RELEASE, 1);
    display.sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    std::mt19937 random(seed);
    std::uniform_real_distribution<double> phase(0.0, 16.0);
    for (int i = 0; i < characters; ++i) {
        std::this_thread::sleep_for(
            std::chrono::duration<double, std::milli>(40.0 + phase(random)));
        // Right of the cursor, which the new glyph's pixels pass and which
        // nothing else on the line changes.
        const int strip = ink_end(display, left, top, width, backdrop);
        const std::vector<uint32_t> before = display.area(strip, top, GLYPH_STRIP, TEXT_HEIGHT);
        display.fake(XCB_KEY_PRESS, key);
        display.fake(XCB_KEY_RELEASE, key);
        display.sync();
        await_change(result,
                     [&] { return display.area(strip, top, GLYPH_STRIP, TEXT_HEIGHT) != before; });
    }
    return result;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: inklatency [--rate HZ [--send-only]] X Y WIDTH HEIGHT MOTIONS [SEED]\n"
                 "       inklatency --type X Y CHARACTERS [SEED]\n");
    return 2;
}

int print(const Result &result)
{
    std::vector<double> latencies = result.latencies;
    if (latencies.empty()) {
        std::printf("- - - 0 %d %.1f\n", result.lost, result.rate);
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) { return latencies[size_t(q * double(latencies.size() - 1) + 0.5)]; };
    std::printf("%.2f %.2f %.2f %zu %d %.1f\n", at(0.5), at(0.9), latencies.back(),
                latencies.size(), result.lost, result.rate);
    return 0;
}

Display connect()
{
    int screen_number = 0;
    Display display{xcb_connect(nullptr, &screen_number), 0};
    if (xcb_connection_has_error(display.connection))
        return display;
    display.root = xcb_setup_roots_iterator(xcb_get_setup(display.connection)).data->root;
    return display;
}

} // namespace

int main(int argc, char **argv)
{
    double rate = 0.0;
    bool send_only = false;
    bool type = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rate" && i + 1 < argc)
            rate = std::atof(argv[++i]);
        else if (arg == "--send-only")
            send_only = true;
        else if (arg == "--type")
            type = true;
        else
            args.push_back(arg);
    }
    if (type) {
        if (args.size() < 3 || rate > 0.0 || send_only)
            return usage();
        Display display = connect();
        if (xcb_connection_has_error(display.connection)) {
            std::fprintf(stderr, "inklatency: no X display\n");
            return 1;
        }
        const Result result =
            typed_keys(display, {std::stoi(args[0]), std::stoi(args[1])}, std::stoi(args[2]),
                       args.size() > 3 ? unsigned(std::stoul(args[3])) : 1u);
        xcb_disconnect(display.connection);
        return print(result);
    }
    if (args.size() < 5 || (send_only && rate <= 0.0))
        return usage();
    const Path path{
        {std::stoi(args[0]), std::stoi(args[1])}, std::stoi(args[2]), std::stoi(args[3])};
    const int motions = std::stoi(args[4]);
    const unsigned seed = args.size() > 5 ? unsigned(std::stoul(args[5])) : 1u;

    Display display = connect();
    if (xcb_connection_has_error(display.connection)) {
        std::fprintf(stderr, "inklatency: no X display\n");
        return 1;
    }

    const Point start = path.at(0);
    display.fake(XCB_MOTION_NOTIFY, 0, start.x, start.y);
    display.fake(XCB_BUTTON_PRESS, 1);
    display.sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const Result result = rate > 0.0 ? stream(display, path, motions, rate, send_only)
                                     : single_motions(display, path, motions, seed);
    display.fake(XCB_BUTTON_RELEASE, 1);
    display.sync();
    xcb_disconnect(display.connection);

    if (send_only) {
        std::printf("%d %.1f\n", motions, result.rate);
        return 0;
    }
    return print(result);
}
