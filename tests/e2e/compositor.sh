#!/usr/bin/env bash
# Without a compositing manager the program says once on standard output what
# is wrong and how to fix it, and goes on; with one it says nothing about it.
source "$(dirname "$0")/lib.sh"

notices() { grep -c '^Hinweis: Kein Compositing-Manager aktiv' "$WORK/app/stdout" || true; }

start_x 800 600
start_desktop

start_app
sleep 0.5
[ "$(notices)" = 1 ] || fail "expected one compositor notice without a compositor, got $(notices)"
grep -q 'Bitte einen Compositor starten' "$WORK/app/stdout" || fail "the notice does not say how to fix it"
xdotool key --clearmodifiers ctrl+alt+q # still running and listening
wait_exit 5
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC"

start_compositor
start_app
sleep 0.5
[ "$(notices)" = 0 ] || fail "compositor notice although a compositor runs"
echo "compositor: passed"
