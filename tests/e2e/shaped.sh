#!/usr/bin/env bash
# Without a compositing manager the overlay shows only its ink and the toolbar:
# the window below shows everywhere else, also inside a rectangle, and gets the
# clicks there in click-through mode, while drawing mode keeps them. Ink is
# opaque, the laser shows, and fading ends with the shape gone. A compositing
# manager that starts makes the window translucent, and one that ends shapes it
# again.
source "$(dirname "$0")/lib.sh"

GREEN=52,199,89
BLUE=32,64,192

# The coloured window below, logging the presses it gets ("press X Y").
start_window_below()
{
    "$E2E_TOOLS/nativewindow" --screen --colour '#2040c0' >"$WORK/below.log" 2>"$WORK/below.err" &
    PIDS+=($!)
    wait_until 10 grep -qx ready "$WORK/below.log" || fail "the window below did not appear"
}
presses() { grep -c '^press' "$WORK/below.log" || true; }
fail_details() { echo "  window below:"; sed 's/^/    /' "$WORK/below.log"; }

# The overlay's bounding shape, as the X server has it.
shaped() { ! xwininfo -shape -id "$APP_WINDOW" | grep -q 'No window shape defined'; }
not_shaped() { ! shaped; }

# expect_near NAME X Y RGB: the pixel is within 2 of that colour in every channel
# (a composited drawing-mode backdrop darkens the window below by one step).
expect_near()
{
    local got want
    got=$(pixel "$1" "$2" "$3")
    IFS=, read -r -a have <<<"$got"
    IFS=, read -r -a want <<<"$4"
    for i in 0 1 2; do
        ((${have[i]} - ${want[i]} <= 2 && ${want[i]} - ${have[i]} <= 2)) ||
            fail "pixel ($2, $3) of $1 is $got, expected about $4"
    done
}

# A rectangle from (300, 300) to (600, 500): its edges are ink, its inside and
# the space around it show the window below.
expect_rectangle()
{
    wait_for_pixel "$1" 450 300 "$GREEN"
    expect_pixel "$1" 300 400 "$GREEN"
    expect_near "$1" 450 400 "$BLUE"
    expect_near "$1" 450 280 "$BLUE"
    expect_near "$1" 100 700 "$BLUE"
}

# The laser's head shows at the pointer while a drag goes on (its samples live
# a third of a second, a screenshot takes a part of that).
_laser_head_shows()
{
    xdotool mousemove_relative 4 0
    shot laser
    local x y
    eval "$(xdotool getmouselocation --shell)"
    [ "$(pixel laser "$X" "$Y")" = "$GREEN" ]
}

start_x 1280 800
start_window_below
mkdir -p "$WORK/app"
printf '[General]\ncolor=#34c759\nfade_enabled=false\nfade=1\ntool=rect\n' \
    >"$WORK/app/Vellimark_einstellungen.ini"
start_app
wait_until 5 shaped || fail "the overlay is not shaped without a compositing manager"

# --- The toolbar and the window below around it.
wait_for_toolbar start
locate_toolbar start
expect_pixel start $((TOOLBAR_LEFT - 3)) "$BUTTON_Y" "$BLUE"
expect_pixel start $(((TOOLBAR_LEFT + TOOLBAR_RIGHT) / 2)) $((TOOLBAR_BOTTOM + 3)) "$BLUE"
expect_pixel start 640 500 "$BLUE"

# --- A rectangle; drawing takes the presses from the window below.
drag 300 300 600 500
expect_rectangle drawn
[ "$(presses)" = 0 ] || fail "a press of the drawing reached the window below"

# --- The toolbar takes clicks; the laser shows while it is dragged.
click "${TOOL_X[laser]}" "$BUTTON_Y"
wait_for_ini tool laser
xdotool mousemove 700 600 mousedown 1
wait_until 5 _laser_head_shows || fail "no laser head at the pointer: $(pixel laser "$X" "$Y")"
xdotool mouseup 1

# --- The setup dialog takes clicks while the overlay holds the pointer: its
# cancel button, at the right end of its bottom row, closes it.
_setup_dialog() { xdotool search --onlyvisible --name 'Setup$' 2>/dev/null | head -n 1 | grep .; }
_no_setup_dialog() { ! _setup_dialog >/dev/null; }
click "$SETUP_X" "$BUTTON_Y"
dialog=$(wait_until 10 _setup_dialog) || fail "the setup dialog did not open"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
click $((X + WIDTH - 60)) $((Y + HEIGHT - 58))
wait_until 5 _no_setup_dialog || fail "a click on the dialog's cancel button did not reach it"

# --- A compositing manager starts: the window is translucent over the whole
# screen and shows the same; it ends: the window is shaped again.
start_compositor
wait_until 5 not_shaped || fail "the overlay stayed shaped under a compositing manager"
expect_rectangle composited
kill "$COMPOSITOR_PID"
wait_until 5 shaped || fail "the overlay is not shaped after the compositing manager ended"
expect_rectangle shaped_again

# --- Click-through: a click inside the rectangle reaches the window below.
xdotool key --clearmodifiers ctrl+alt+d
xdotool mousemove 450 400 click 1
wait_until 5 grep -qx 'press 450 400' "$WORK/below.log" ||
    fail "a click-through click did not reach the window below"
[ "$(presses)" = 1 ] || fail "presses of drawing mode reached the window below"

# --- The blackboard fills the whole window, the shape included; without it
# the window is shaped again and click-through mode is back.
xdotool key --clearmodifiers ctrl+alt+b
wait_until 5 not_shaped || fail "the overlay stayed shaped with the blackboard"
wait_for_pixel board 640 500 30,30,30 450 400 30,30,30
xdotool key --clearmodifiers ctrl+alt+b
wait_until 5 shaped || fail "the overlay is not shaped after the blackboard"
wait_for_pixel no_board 640 500 "$BLUE"
xdotool mousemove 460 400 click 1
wait_until 5 grep -qx 'press 460 400' "$WORK/below.log" ||
    fail "click-through did not come back after the blackboard"

# --- Fading switched on: the rectangle, older than its hold time and its fade,
# vanishes with its shape.
xdotool key --clearmodifiers ctrl+alt+v
wait_for_ini fade_enabled true
wait_for_pixel faded 450 300 "$BLUE" 300 400 "$BLUE"
echo "shaped: passed"
