// Holds passive grabs of the key combinations given as arguments ("ctrl+alt+z"),
// so that another client's grabs of them are refused. Prints "ready" once all
// are held and stays until the X server goes away or it is killed.

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Splits at "+" and succeeds only if a key was named: "ctrl+alt+z" gives Control, Mod1 and 'z',
// while "ctrl+alt" alone fails. If several keys are named, the last one counts.
bool parse(const std::string &combination, uint16_t &modifiers, xcb_keysym_t &keysym)
{
    std::istringstream keys(combination);
    std::string key;
    modifiers = 0;
    keysym = XCB_NO_SYMBOL;
    // The separator can never arrive as a key, hence the word "plus". For single ASCII characters
    // the keysym equals the character code.
    while (std::getline(keys, key, '+')) {
        if (key == "ctrl")
            modifiers |= XCB_MOD_MASK_CONTROL;
        else if (key == "alt")
            modifiers |= XCB_MOD_MASK_1;
        else if (key == "plus")
            keysym = '+';
        else if (key.size() == 1)
            keysym = static_cast<unsigned char>(key[0]);
        else
            return false;
    }
    return keysym != XCB_NO_SYMBOL;
}

} // namespace

int main(int argc, char **argv)
{
    int screen_number = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "xgrab: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The display string may name a screen other than the first; its root window is the one to
    // grab on.
    for (int i = 0; i < screen_number; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);

    for (int i = 1; i < argc; ++i) {
        uint16_t modifiers = 0;
        xcb_keysym_t keysym = XCB_NO_SYMBOL;
        xcb_keycode_t *keycodes = nullptr;
        if (parse(argv[i], modifiers, keysym))
            keycodes = xcb_key_symbols_get_keycode(symbols, keysym);
        // The keycode list ends with XCB_NO_SYMBOL, so an empty list is caught here as well as a
        // null one. Only the first keycode is grabbed.
        if (!keycodes || keycodes[0] == XCB_NO_SYMBOL) {
            std::fprintf(stderr, "xgrab: unknown combination %s\n", argv[i]);
            return 1;
        }
        // The modifiers must match exactly: a press with Caps Lock also on is not covered by this
        // grab.
        const auto cookie = xcb_grab_key_checked(connection, 1, root, modifiers, keycodes[0],
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        std::free(keycodes);
        // Waits for the server's answer, so a refusal is known before "ready" is printed. Null
        // means the grab is held.
        if (xcb_generic_error_t *error = xcb_request_check(connection, cookie)) {
            std::fprintf(stderr, "xgrab: grab of %s refused (%d)\n", argv[i], error->error_code);
            return 1;
        }
    }
    std::printf("ready\n");
    // Output to a pipe is buffered in blocks; without the flush a waiting script would not see
    // "ready".
    std::fflush(stdout);

    // The server drops the grabs when this connection closes, so the loop keeps it open and
    // discards the events. A null event means the connection has failed.
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection))
        std::free(event);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(connection);
    return 0;
}
