#!/usr/bin/env bash
# The overlay on sway as outputs come: an output added while the program runs
# gets its surface, on which drags draw, and the shapes on the other outputs
# stay. (sway 1.7 keeps a switched-off output, `output NAME disable`, and its
# surfaces for its clients: it only stops showing them until the output is
# switched on again, so there is no output that goes to test here.)
source "$(dirname "$0")/wayland.sh"

GREEN=52,199,89

# drawn_on_third NAME X Y: a drag at height Y from x X on the third output leaves
# a rectangle (the output's surface may still be on its way: drag again).
_drag_leaves_ink()
{
    drag "$2" "$3" $(($2 + 300)) $(($3 + 150))
    sleep 0.3 # the nested compositor shows its next frame
    _shot_has_pixels "$1" $(($2 + 150)) "$3" "$GREEN"
}
drawn_on_third()
{
    wait_until 20 _drag_leaves_ink "$@" || fail "$1: no ink from a drag on the added output"
}

start_sway 2 3
printf '[General]\nfade_enabled=false\ntool=rect\ncolor=#34c759\n' >"$WORK/app/Vellimark_einstellungen.ini"
start_wl_app
wait_for_ready 30
wait_for_toolbar start
drag 2500 200 2900 400
wait_for_pixel second 2700 200 "$GREEN"

# --- A third output.
as_user swaymsg -q create_output
place_output_windows 3
drawn_on_third added 4200 300
expect_pixel added 2700 200 "$GREEN"

echo "wayland_outputs: passed"
