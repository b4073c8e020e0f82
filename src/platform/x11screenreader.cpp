/*
 * Copies the root window of the connected screen into a QImage, over a connection that lives only
 * for the call. read_x11_screen picks the screen, lets root_is_rgb32 check that its pixels can be
 * taken over without conversion, then fetches them in one request. Each failure it detects on the
 * way ends in a null image.
 */
#include "platform/x11screenreader.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct ConnectionCloser
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

// True when the root window's pixels are 8-bit red, green and blue in a
// 32-bit word of the machine's byte order: QImage::Format_RGB32.
bool root_is_rgb32(const xcb_setup_t *setup, const xcb_screen_t *screen)
{
    const bool little_endian = [] {
        const quint32 one = 1;
        unsigned char first;
        std::memcpy(&first, &one, 1);
        return first == 1;
    }();
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != little_endian)
        return false;
    bool bits_per_pixel_32 = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        // Depth and storage size differ: a root depth of 24 passes only if the server stores such
        // pixels in 32 bits.
        if (formats.data->depth == screen->root_depth)
            bits_per_pixel_32 = formats.data->bits_per_pixel == 32;
    }
    if (!bits_per_pixel_32)
        return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t *visual = visuals.data;
            if (visual->visual_id == screen->root_visual)
                return visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
                       visual->blue_mask == 0xff;
        }
    }
    return false;
}

} // namespace

QImage read_x11_screen()
{
    int screen_number = 0;
    const std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(
        xcb_connect(nullptr, &screen_number));
    // xcb_connect does not return null on failure but a connection in an error state, which the
    // closer still has to release.
    if (xcb_connection_has_error(connection.get()))
        return {};
    const xcb_setup_t *setup = xcb_get_setup(connection.get());
    auto screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen_number && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t *screen = screens.data;
    // rem is 0 once the iterator is past the last screen, and the screen must not be read then.
    if (!screens.rem || !root_is_rgb32(setup, screen))
        return {};
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                      uint16_t(width), uint16_t(height), ~0u);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection.get(), cookie, nullptr), &std::free);
    // Rows of 4-byte pixels have no padding, so 1920 x 1080 needs 8294400 bytes. A failed request
    // gives a null reply.
    if (!reply || xcb_get_image_data_length(reply.get()) < width * height * 4)
        return {};
    const QImage borrowed(xcb_get_image_data(reply.get()), width, height, width * 4,
                          QImage::Format_RGB32);
    // The borrowed image points into the reply, which is freed on return, so the pixels must be
    // copied here.
    return borrowed.copy();
}
