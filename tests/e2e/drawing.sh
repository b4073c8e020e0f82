#!/usr/bin/env bash
# The overlay covers the screen, a drag leaves a shape that fades away, and a
# window manager's close request ends the program with exit code 0.
source "$(dirname "$0")/lib.sh"

RED=255,59,48
DESKTOP=254,254,254 # the white desktop behind the nearly clear backdrop

start_x 1024 768
start_compositor
start_desktop
mkdir -p "$WORK/app"
printf '[General]\nfade=2\n' >"$WORK/app/Vellimark_einstellungen.ini" # hold 2 s, then fade 1.4 s
start_app

expect_overlay_geometry 1024x768

drag 100 500 400 650 # a fresh start draws rectangles
wait_for_pixel drawn 250 500 "$RED"  # the top edge, in the first preset colour, while it holds
expect_pixel drawn 250 575 "$DESKTOP" # inside: the desktop behind the backdrop

wait_until 8 _shot_has_pixels faded 250 500 "$DESKTOP" || expect_pixel faded 250 500 "$DESKTOP"

close_app
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after a close request"
echo "drawing: passed"
