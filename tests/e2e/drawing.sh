#!/usr/bin/env bash
# The overlay covers the screen, a drag leaves a shape that fades away, and a
# window manager's close request ends the program with exit code 0.
source "$(dirname "$0")/lib.sh"

start_x 1024 768
start_compositor
start_desktop
start_app

expect_overlay_geometry 1024x768

drag 100 500 400 650 # a fresh start draws rectangles
sleep 0.2
shot drawn
expect_pixel drawn 250 500 255,59,48   # the top edge, in the first preset colour
expect_pixel drawn 250 575 254,254,254 # inside: the desktop behind the nearly clear backdrop

sleep 6.8 # hold 5 s, fade 1.4 s
shot faded
expect_pixel faded 250 500 254,254,254

close_app
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after a close request"
echo "drawing: passed"
