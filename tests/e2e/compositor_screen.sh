#!/usr/bin/env bash
# On an X server of two screens the program follows the compositing manager
# of the screen it was started on: one on screen 1 serves the program there,
# and the program on screen 0, which has none, says so.
source "$(dirname "$0")/lib.sh"

notices() { grep -c '^Hinweis: Kein Compositing-Manager aktiv' "$WORK/app/stdout" || true; }
_notices_are() { [ "$(notices)" = "$1" ]; }

start_x 800 600 640x480
FIRST_SCREEN=$DISPLAY.0
export DISPLAY=$DISPLAY.1
start_compositor

# The notice would come as the event loop starts, before the program takes the
# signal to end.
start_app
kill -TERM "$APP_PID"
wait_exit 5
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after SIGTERM"
[ "$(notices)" = 0 ] || fail "compositor notice on screen 1, whose compositor runs"

export DISPLAY=$FIRST_SCREEN
start_app
wait_until 5 _notices_are 1 || fail "expected one compositor notice on screen 0, got $(notices)"
echo "compositor_screen: passed"
