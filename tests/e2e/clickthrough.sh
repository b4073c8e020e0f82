#!/usr/bin/env bash
# Click-through mode on X11: clicks outside the toolbar reach the window below
# while annotations stay visible; the toolbar keeps working, and the area
# that takes clicks follows it when it is dragged.
source "$(dirname "$0")/lib.sh"

presses() { grep -c ButtonPress "$WORK/desktop.log" || true; }

expect_presses()
{
    local got
    sleep 0.3
    got=$(presses)
    [ "$got" = "$1" ] || fail "$2: the desktop window saw $got button presses, expected $1"
}

start_x 1280 720
start_compositor
start_desktop
mkdir -p "$WORK/app"
printf '[General]\nfade_enabled=false\n' >"$WORK/app/Vellimark_einstellungen.ini"
start_app

shot start
locate_toolbar start
[ "$TOOLBAR_TOP" = 16 ] || fail "toolbar top at $TOOLBAR_TOP, expected 16"

xdotool key --clearmodifiers ctrl+alt+3 # green, so red stays the toolbar's
sleep 0.2
drag 300 300 600 500
click 900 600
expect_presses 0 "drawing mode, click outside the toolbar"

xdotool key --clearmodifiers ctrl+alt+d
sleep 0.3
click 900 600
expect_presses 1 "click-through mode, click outside the toolbar"
click 450 300 # on the annotation's edge: passes as well
expect_presses 2 "click-through mode, click on an annotation"
shot through
expect_pixel through 450 300 52,199,89 # the rectangle drawn before is still there
expect_pixel through 450 400 255,255,255 # the desktop, nothing in between

click "$MODE_X" "$BUTTON_Y"
expect_presses 2 "click on the toolbar's click-through button"
click 900 600
expect_presses 2 "drawing mode again after the toolbar's button"
shot back
toolbar_box back
[ "$TOOLBAR_TOP" = 16 ] || fail "toolbar moved by its click-through button: top at $TOOLBAR_TOP"

xdotool key --clearmodifiers ctrl+alt+d
sleep 0.3
drag "$HANDLE_X" "$BUTTON_Y" "$HANDLE_X" $((BUTTON_Y + 400))
sleep 0.3
expect_presses 2 "dragging the toolbar by its handle"
click $(((TOOLBAR_LEFT + TOOLBAR_RIGHT) / 2)) "$BUTTON_Y"
expect_presses 3 "click-through mode, click on the toolbar's old place"

click "$MODE_X" $((BUTTON_Y + 400))
expect_presses 3 "click on the moved toolbar's click-through button"
shot moved
toolbar_box moved
[ "$TOOLBAR_TOP" = 416 ] || fail "moved toolbar's top at $TOOLBAR_TOP, expected 416"
click 900 100
expect_presses 3 "drawing mode after the moved toolbar's button"

# The input area survives hiding and showing in click-through mode.
xdotool key --clearmodifiers ctrl+alt+d
sleep 0.3
xdotool key --clearmodifiers ctrl+alt+o
sleep 0.3
xdotool key --clearmodifiers ctrl+alt+o
sleep 0.5
click 900 100
expect_presses 4 "click-through mode after hiding and showing"
click "$MODE_X" "$BUTTON_Y" # the moved toolbar, as the last screenshot found it
expect_presses 4 "toolbar after hiding and showing"

echo "clickthrough: passed"
