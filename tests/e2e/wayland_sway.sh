#!/usr/bin/env bash
# The overlay on sway, a compositor with the layer shell, over two outputs and
# a focused full-screen native window: it covers both outputs and is drawn on
# on both, stays above the window, lets clicks through to it in
# click-through mode while the ink stays, and shows the setup dialog above
# itself, taking the keyboard while it is open.
source "$(dirname "$0")/wayland.sh"
source "$(dirname "$0")/wayland_checks.sh"

start_sway 2
start_native_window
printf '[General]\nfade_enabled=false\ntool=rect\ncolor=#34c759\n' >"$WORK/app/Vellimark_einstellungen.ini"
start_wl_app

check_overlay_on_two_outputs
check_clickthrough_to_native_window
check_setup_dialog_keys
press_at $((TB_RIGHT - CLOSE_FROM_RIGHT)) "$TB_MIDDLE"
wait_exit 5
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
echo "wayland_sway: passed"
