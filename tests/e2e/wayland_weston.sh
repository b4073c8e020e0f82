#!/usr/bin/env bash
# The overlay on weston, a compositor without the layer shell: the program
# keeps to XWayland there, as before there was a Wayland overlay. Its toolbar
# shows, a drag draws where the pointer went, and the toolbar's close button
# ends it with 0. (weston places the window itself, a little off the
# output's corner, so the toolbar is not at its exact home.)
source "$(dirname "$0")/wayland.sh"
source "$(dirname "$0")/wayland_checks.sh"

start_weston
printf '[General]\nfade_enabled=false\ntool=rect\ncolor=#34c759\n' >"$WORK/app/Vellimark_einstellungen.ini"
start_wl_app
wait_for_toolbar start
as_user xwininfo -display "$WL_XDISPLAY" -root -tree | grep -q '"vellimark"' ||
    fail "the overlay is not an XWayland window"

# A press can go astray while weston's XWayland settles after the program's
# start (seen once in many runs): a drag that drew nothing is made once more,
# and that is said.
draw_rectangle() { xdotool mousemove 960 540 sleep 0.3; drag 500 300 900 700; sleep 0.4; shot drawn; }
draw_rectangle
if [ "$(pixel drawn 500 500)" != "$GREEN" ]; then
    echo "wayland_weston: the first drag drew nothing, drawing again" >&2
    sleep 1
    draw_rectangle
fi
expect_pixel drawn 500 500 "$GREEN"
expect_pixel drawn 900 500 "$GREEN"
expect_pixel drawn 700 300 "$GREEN"

press_at $((TB_RIGHT - CLOSE_FROM_RIGHT)) "$TB_MIDDLE"
wait_exit 15
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
echo "wayland_weston: passed"
