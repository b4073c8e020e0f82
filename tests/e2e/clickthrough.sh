#!/usr/bin/env bash
# Click-through mode on X11: clicks outside the toolbar reach the window below
# while annotations stay visible; the toolbar keeps working, and the area
# that takes clicks follows it when it is dragged.
source "$(dirname "$0")/lib.sh"

# toolbar_box NAME: sets TB_LEFT, TB_TOP, TB_RIGHT, TB_BOTTOM from the red
# drawing-mode border in a screenshot. The annotations in this test are green,
# so the only red is the toolbar's (its border and its first preset).
toolbar_box()
{
    local box
    box=$(/usr/bin/convert "$WORK/$1.png" -fill black +opaque '#ff3b30' -format '%@' info:)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no red toolbar border in $1: $box"
    TB_LEFT=${BASH_REMATCH[3]}
    TB_TOP=${BASH_REMATCH[4]}
    TB_RIGHT=$((TB_LEFT + BASH_REMATCH[1] - 1))
    TB_BOTTOM=$((TB_TOP + BASH_REMATCH[2] - 1))
    TB_MIDDLE=$(((TB_TOP + TB_BOTTOM) / 2))
}

presses() { grep -c ButtonPress "$WORK/desktop.log" || true; }

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }

expect_presses()
{
    local got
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
toolbar_box start
[ "$TB_TOP" = 16 ] || fail "toolbar top at $TB_TOP, expected 16"
# From the right edge of the toolbar: close, setup, then the click-through button.
POWER_FROM_RIGHT=156
HANDLE_FROM_LEFT=21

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

click $((TB_RIGHT - POWER_FROM_RIGHT)) "$TB_MIDDLE"
expect_presses 2 "click on the toolbar's click-through button"
click 900 600
expect_presses 2 "drawing mode again after the toolbar's button"
shot back
toolbar_box back

xdotool key --clearmodifiers ctrl+alt+d
sleep 0.3
old_left=$TB_LEFT old_right=$TB_RIGHT old_middle=$TB_MIDDLE
drag $((TB_LEFT + HANDLE_FROM_LEFT)) "$TB_MIDDLE" $((TB_LEFT + HANDLE_FROM_LEFT)) $((TB_MIDDLE + 400))
sleep 0.3
expect_presses 2 "dragging the toolbar by its handle"
click $(((old_left + old_right) / 2)) "$old_middle"
expect_presses 3 "click-through mode, click on the toolbar's old place"

click $((old_right - POWER_FROM_RIGHT)) $((old_middle + 400))
expect_presses 3 "click on the moved toolbar's click-through button"
shot moved
toolbar_box moved
[ "$TB_TOP" = 416 ] || fail "moved toolbar's top at $TB_TOP, expected 416"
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
click $((old_right - POWER_FROM_RIGHT)) $((old_middle + 400))
expect_presses 4 "toolbar after hiding and showing"

echo "clickthrough: passed"
