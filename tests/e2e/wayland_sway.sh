#!/usr/bin/env bash
# The overlay on sway, a compositor with the layer shell, over two outputs and
# a focused full-screen native window: it covers both outputs and is drawn on
# on both, stays above the window, lets clicks through to it in
# click-through mode while the ink stays, and shows the setup dialog above
# itself, taking the keyboard while it is open; the blackboard covers both
# outputs, and a saved picture holds the annotations alone.
source "$(dirname "$0")/wayland.sh"
source "$(dirname "$0")/wayland_checks.sh"

start_sway 2
run_overlay_checks
echo "wayland_sway: passed"
