#!/usr/bin/env bash
# Without a compositing manager the program says once on standard output what
# is wrong and how to fix it, and goes on; with one it says nothing about it
# until the compositor goes away.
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

# The compositor goes away while the program runs: one notice each time, none when
# one comes back.
_notices_are() { [ "$(notices)" = "$1" ]; }
kill "$COMPOSITOR_PID"
wait_until 5 _notices_are 1 || fail "expected one notice after the compositor ended, got $(notices)"
start_compositor
sleep 0.5
[ "$(notices)" = 1 ] || fail "a notice when the compositor came back"
kill "$COMPOSITOR_PID"
wait_until 5 _notices_are 2 || fail "expected a second notice after the second loss, got $(notices)"
sleep 0.5
[ "$(notices)" = 2 ] || fail "more than one notice for one loss: $(notices)"
echo "compositor: passed"
