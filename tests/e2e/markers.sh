#!/usr/bin/env bash
# Step markers over a window, chosen by their hotkey: two clicks place the
# discs 1 and 2 in the current colour with a black number on the red; undo
# takes the 2, and the next click places a 2 again (the same pixels as the
# first 2). Without a compositing manager the shaped window shows the discs
# and their numbers, and the window below between them.
source "$(dirname "$0")/lib.sh"

RED=255,59,48
BLUE=32,64,192

start_window_below()
{
    "$E2E_TOOLS/nativewindow" --screen --colour '#2040c0' >"$WORK/below.log" 2>"$WORK/below.err" &
    PIDS+=($!)
    wait_until 10 grep -qx ready "$WORK/below.log" || fail "the window below did not appear"
}

# black_pixels NAME X Y: black pixels of the number's area of the disc there.
black_pixels()
{
    /usr/bin/convert "$WORK/$1.png" -crop "17x21+$(($2 - 8))+$(($3 - 10))" +repage \
        -fill white +opaque '#000000' -format '%[fx:int((1-mean)*w*h+.5)]' info:
}

# expect_marker NAME X Y: a red disc with a black number centred there.
expect_marker()
{
    wait_for_pixel "$1" "$2" $(($3 + 16)) "$RED" $(($2 - 16)) "$3" "$RED"
    [ "$(black_pixels "$1" "$2" "$3")" -ge 15 ] ||
        fail "no black number on the disc at ($2, $3) of $1: $(black_pixels "$1" "$2" "$3") pixels"
}

start_x 1024 768
start_window_below
start_compositor
mkdir -p "$WORK/app"
printf '[General]\nfade_enabled=false\nwidth=4\ntool=freehand\n' >"$WORK/app/Vellimark_einstellungen.ini"
start_app
wait_for_toolbar start

xdotool key --clearmodifiers ctrl+alt+n
wait_for_ini tool marker

# --- Markers 1 and 2.
xdotool mousemove 300 300 click 1
expect_marker one 300 300
xdotool mousemove 400 300 click 1
expect_marker two 400 300
crop two 300 300 27 # wholly inside a disc 40 pixels across
crop two 400 300 27
[ "$(differing two-300-300 two-400-300)" -gt 20 ] || fail "the markers 1 and 2 look alike"

# --- Undo takes the 2; the next marker is a 2 again.
xdotool key --clearmodifiers ctrl+alt+z
wait_until 5 _shot_lacks_pixel undone 400 316 "$RED" || fail "undo left the marker 2"
expect_pixel undone 300 316 "$RED"
xdotool mousemove 500 300 click 1
expect_marker again 500 300
crop again 500 300 27
[ "$(differing two-400-300 again-500-300)" = 0 ] ||
    fail "the marker after undo is no 2: $(differing two-400-300 again-500-300) pixels differ"
[ -z "${KEEP_SHOTS:-}" ] ||
    /usr/bin/convert "$WORK/again.png" -crop 340x120+230+240 +repage -colors 64 "$KEEP_SHOTS/markers.png"

# --- Without a compositing manager: the shaped window shows the discs with
# their numbers, and the window below between them.
kill "$COMPOSITOR_PID"
_shaped() { ! xwininfo -shape -id "$APP_WINDOW" | grep -q 'No window shape defined'; }
wait_until 5 _shaped || fail "the overlay is not shaped without a compositing manager"
expect_marker shaped 300 300
expect_marker shaped 500 300
expect_pixel shaped 400 300 "$BLUE"
expect_pixel shaped 300 330 "$BLUE"

close_app
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
echo "markers: all checks passed"
