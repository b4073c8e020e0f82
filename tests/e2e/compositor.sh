#!/usr/bin/env bash
# Without a compositing manager the program says once on standard output what
# is wrong and how to fix it, and goes on; with one it says nothing about it
# until the compositor goes away.
source "$(dirname "$0")/lib.sh"

RED=255,59,48

notices() { grep -c '^Hinweis: Kein Compositing-Manager aktiv' "$WORK/app/stdout" || true; }
_notices_are() { [ "$(notices)" = "$1" ]; }

# drawn_after NAME Y: a drag across the screen at height Y leaves a rectangle.
# The program takes the drag from its X connection after every event that came
# before, the compositing manager's selection changes among them.
drawn_after()
{
    drag 100 "$2" 300 $(($2 + 50))
    wait_for_pixel "$1" 200 "$2" "$RED"
}

start_x 800 600
start_desktop

# The program looks for the compositor as its event loop starts, just after it
# says it is ready.
start_app
wait_until 5 _notices_are 1 || fail "expected one compositor notice without a compositor, got $(notices)"
grep -q 'bitte einen Compositor starten' "$WORK/app/stdout" || fail "the notice does not say how to fix it"
xdotool key --clearmodifiers ctrl+alt+q # still running and listening
wait_exit 5
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
[ "$(notices)" = 1 ] || fail "more than one notice without a compositor: $(notices)"

start_compositor
start_app
drawn_after started 300
[ "$(notices)" = 0 ] || fail "compositor notice although a compositor runs"

# The compositor goes away while the program runs: one notice each time, none when
# one comes back.
kill "$COMPOSITOR_PID"
wait_until 5 _notices_are 1 || fail "expected one notice after the compositor ended, got $(notices)"
start_compositor
drawn_after back 400
[ "$(notices)" = 1 ] || fail "a notice when the compositor came back"
kill "$COMPOSITOR_PID"
wait_until 5 _notices_are 2 || fail "expected a second notice after the second loss, got $(notices)"
drawn_after lost_again 500
[ "$(notices)" = 2 ] || fail "more than one notice for one loss: $(notices)"
echo "compositor: passed"
