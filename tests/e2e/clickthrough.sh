#!/usr/bin/env bash
# Click-through mode on X11: clicks outside the toolbar reach the window below
# while annotations stay visible; the toolbar keeps working, and the area
# that takes clicks follows it when it is dragged.
source "$(dirname "$0")/lib.sh"

DARK=28,28,30
RED=255,59,48

# desktop_presses: where the desktop window was pressed, in order ("X,Y X,Y").
desktop_presses()
{
    awk '/^ButtonPress/ { press = 1; next }
        press && match($0, /root:\([0-9]+,[0-9]+\)/) {
            places = places (places ? " " : "") substr($0, RSTART + 6, RLENGTH - 7); press = 0
        } END { print places }' "$WORK/desktop.log"
}

# expect_presses WHAT [X,Y]: the desktop window has been pressed at exactly the
# places expected so far, in order; with X,Y one more press there is expected,
# and waited for. The X server hands presses to the desktop window in order, so
# a press that should have stayed with the overlay shows up at the latest when
# the next expected one does.
EXPECTED_PRESSES=()
_presses_logged() { [ "$(desktop_presses | wc -w)" -ge ${#EXPECTED_PRESSES[@]} ]; }
expect_presses()
{
    [ $# -lt 2 ] || EXPECTED_PRESSES+=("$2")
    wait_until 5 _presses_logged || true
    [ "$(desktop_presses)" = "${EXPECTED_PRESSES[*]}" ] ||
        fail "$1: the desktop window was pressed at '$(desktop_presses)', expected '${EXPECTED_PRESSES[*]}'"
}

start_x 1280 720
start_compositor
start_desktop
mkdir -p "$WORK/app"
printf '[General]\nfade_enabled=false\n' >"$WORK/app/Vellimark_einstellungen.ini"
start_app

wait_for_toolbar start
locate_toolbar start
[ "$TOOLBAR_TOP" = 16 ] || fail "toolbar top at $TOOLBAR_TOP, expected 16"

xdotool key --clearmodifiers ctrl+alt+3 # green, so red stays the toolbar's
wait_for_ini color '#34c759'
drag 300 300 600 500
click 900 600
expect_presses "drawing mode, click outside the toolbar"

xdotool key --clearmodifiers ctrl+alt+d
wait_for_mode through_mode through
click 900 600
expect_presses "click-through mode, click outside the toolbar" 900,600
click 450 300 # on the annotation's edge: passes as well
expect_presses "click-through mode, click on an annotation" 450,300
shot through
expect_pixel through 450 300 52,199,89 # the rectangle drawn before is still there
expect_pixel through 450 400 255,255,255 # the desktop, nothing in between

click "$MODE_X" "$BUTTON_Y"
expect_presses "click on the toolbar's click-through button"
wait_for_mode back drawing
toolbar_box back
[ "$TOOLBAR_TOP" = 16 ] || fail "toolbar moved by its click-through button: top at $TOOLBAR_TOP"
click 900 600
expect_presses "drawing mode again after the toolbar's button"

xdotool key --clearmodifiers ctrl+alt+d
wait_for_mode through_again through
drag "$HANDLE_X" "$BUTTON_Y" "$HANDLE_X" $((BUTTON_Y + 400))
# The program moves the area that takes clicks along before it paints the
# toolbar in its new place.
wait_for_mode dragged through $((BUTTON_Y + 400))
expect_presses "dragging the toolbar by its handle"
old_place=$(((TOOLBAR_LEFT + TOOLBAR_RIGHT) / 2))
click "$old_place" "$BUTTON_Y"
expect_presses "click-through mode, click on the toolbar's old place" "$old_place,$BUTTON_Y"

click "$MODE_X" $((BUTTON_Y + 400))
expect_presses "click on the moved toolbar's click-through button"
wait_for_mode moved drawing $((BUTTON_Y + 400))
toolbar_box moved
[ "$TOOLBAR_TOP" = 416 ] || fail "moved toolbar's top at $TOOLBAR_TOP, expected 416"
click 900 100
expect_presses "drawing mode after the moved toolbar's button"

# The input area survives hiding and showing in click-through mode.
xdotool key --clearmodifiers ctrl+alt+d
wait_for_mode moved_through through
xdotool key --clearmodifiers ctrl+alt+o
wait_for_map_state IsUnMapped
xdotool key --clearmodifiers ctrl+alt+o
wait_for_map_state IsViewable
click 900 100
expect_presses "click-through mode after hiding and showing" 900,100
click "$MODE_X" "$BUTTON_Y" # the moved toolbar, as the last screenshot found it
expect_presses "toolbar after hiding and showing"

# One more press that passes settles the checks that nothing passed: the
# toolbar's button switched to drawing mode, the hotkey switches back.
xdotool key --clearmodifiers ctrl+alt+d
wait_for_mode last_through through
click 900 650
expect_presses "click-through mode at the end" 900,650

echo "clickthrough: passed"
