#!/usr/bin/env bash
# The overlay on KWin, a compositor with the layer shell, over two outputs and
# a focused full-screen native window: the same checks as on sway.
source "$(dirname "$0")/wayland.sh"
source "$(dirname "$0")/wayland_checks.sh"

start_kwin 2
start_native_window
printf '[General]\nfade_enabled=false\ntool=rect\ncolor=#34c759\n' >"$WORK/app/Vellimark_einstellungen.ini"
start_wl_app
check_overlay_on_two_outputs
check_clickthrough_to_native_window
check_setup_dialog_keys
press_at $((TB_RIGHT - CLOSE_FROM_RIGHT)) "$TB_MIDDLE"
wait_exit 5
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
echo "wayland_kwin: passed"
