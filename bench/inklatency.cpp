// Ink latency of a freehand drag, as a person sees it: presses the left button
// through the XTEST extension, then sends pointer motions at random phases of
// a 16 ms frame, and times from each motion (sent and synced) until the pixel
// in the middle of its new segment, read back from the root window, changes.
//   inklatency X Y WIDTH MOTIONS [SEED]
// Draws rows from (X, Y) rightwards over WIDTH pixels, 24 pixels apart.
// Prints: median, 90th percentile and worst in milliseconds, the number of
// motions, and how many never showed within half a second.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int STEP = 16;      // pixels between two motions along a row
constexpr int ROW_GAP = 24;   // pixels between two rows
constexpr double TIMEOUT_MS = 500.0;

struct Display
{
    xcb_connection_t *connection;
    xcb_window_t root;

    void sync() { free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    void fake(uint8_t type, uint8_t detail, int x = 0, int y = 0)
    {
        xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, root, int16_t(x),
                            int16_t(y), 0);
        xcb_flush(connection);
    }

    uint32_t pixel(int x, int y)
    {
        auto cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x),
                                    int16_t(y), 1, 1, ~0u);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> reply(
            xcb_get_image_reply(connection, cookie, nullptr), &free);
        uint32_t value = 0;
        if (reply)
            std::memcpy(&value, xcb_get_image_data(reply.get()),
                        std::min<size_t>(4, size_t(xcb_get_image_data_length(reply.get()))));
        return value & 0xffffff;
    }
};

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: inklatency X Y WIDTH MOTIONS [SEED]\n");
        return 2;
    }
    const int left = std::atoi(argv[1]);
    const int top = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]);
    const int motions = std::atoi(argv[4]);
    std::mt19937 random(argc > 5 ? unsigned(std::atoi(argv[5])) : 1u);
    std::uniform_real_distribution<double> phase(0.0, 16.0);

    int screen_number = 0;
    Display display{xcb_connect(nullptr, &screen_number), 0};
    if (xcb_connection_has_error(display.connection)) {
        std::fprintf(stderr, "inklatency: no X display\n");
        return 1;
    }
    display.root = xcb_setup_roots_iterator(xcb_get_setup(display.connection)).data->root;

    int x = left;
    int y = top;
    display.fake(XCB_MOTION_NOTIFY, 0, x, y);
    display.fake(XCB_BUTTON_PRESS, 1);
    display.sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    std::vector<double> latencies;
    int lost = 0;
    for (int i = 0; i < motions; ++i) {
        // Let the last paint settle, then come at a random point of a frame.
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(40.0 + phase(random)));
        int nx = x + STEP;
        int ny = y;
        if (nx > left + width) {
            nx = left;
            ny = y + ROW_GAP;
        }
        const int mid_x = (x + nx) / 2;
        const int mid_y = (y + ny) / 2;
        const uint32_t before = display.pixel(mid_x, mid_y);
        display.fake(XCB_MOTION_NOTIFY, 0, nx, ny);
        display.sync();
        const auto sent = Clock::now();
        double latency = -1.0;
        while (ms_since(sent) < TIMEOUT_MS) {
            if (display.pixel(mid_x, mid_y) != before) {
                latency = ms_since(sent);
                break;
            }
        }
        if (latency < 0)
            ++lost;
        else
            latencies.push_back(latency);
        x = nx;
        y = ny;
    }
    display.fake(XCB_BUTTON_RELEASE, 1);
    display.sync();
    xcb_disconnect(display.connection);

    if (latencies.empty()) {
        std::printf("- - - 0 %d\n", lost);
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) { return latencies[size_t(q * double(latencies.size() - 1) + 0.5)]; };
    std::printf("%.2f %.2f %.2f %zu %d\n", at(0.5), at(0.9), latencies.back(), latencies.size(),
                lost);
    return 0;
}
