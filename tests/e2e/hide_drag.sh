#!/usr/bin/env bash
# Hiding the overlay with its hotkey in the middle of a drag ends the drag where
# the pointer last was: after showing it again, a pointer moving with no button
# held draws nothing.
source "$(dirname "$0")/lib.sh"

start_x 1024 768
start_compositor
start_desktop
start_app

xdotool mousemove 100 400 mousedown 1
for x in 150 200 250 300; do xdotool mousemove "$x" 500; done
xdotool key ctrl+alt+o
wait_for_map_state IsUnMapped
xdotool mouseup 1
xdotool key ctrl+alt+o
wait_for_map_state IsViewable

for x in 400 500 600; do xdotool mousemove "$x" 650; done
# A drag after the moves is drawn: the program takes pointer events in order,
# so by then anything the moves drew would show too.
drag 700 300 950 450
wait_for_pixel after 800 300 255,59,48
expect_pixel after 200 400 255,59,48   # the rectangle ended at the hide, on its top edge
expect_pixel after 450 400 254,254,254 # no rectangle chases the released pointer
expect_pixel after 300 600 254,254,254

close_app
echo "hide_drag: passed"
