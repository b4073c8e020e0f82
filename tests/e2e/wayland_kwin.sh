#!/usr/bin/env bash
# The overlay on KWin, a compositor with the layer shell, over two outputs and
# a focused full-screen native window: the same checks as on sway.
source "$(dirname "$0")/wayland.sh"
source "$(dirname "$0")/wayland_checks.sh"

start_kwin 2
run_overlay_checks
echo "wayland_kwin: passed"
