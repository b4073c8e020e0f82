#!/usr/bin/env bash
# A build without the layer shell library on sway, which offers the layer
# shell: the program does not ask Qt for layer-shell surfaces that it cannot
# make, but runs on sway's XWayland, where its overlay is an X11 window that
# covers the output.
source "$(dirname "$0")/wayland.sh"

start_sway 1
start_wl_app
wait_for_ready 30
APP_WINDOW=$(as_user timeout 10 xdotool search --sync --onlyvisible --classname vellimark | head -n 1) ||
    fail "no overlay window on sway's XWayland"
geometry=$(as_user xdotool getwindowgeometry "$APP_WINDOW" | sed -n 's/^ *Geometry: //p')
[ "$geometry" = 1920x1080 ] || fail "the overlay window is $geometry, not the output's 1920x1080"
echo "wayland_without_layer_shell: passed"
