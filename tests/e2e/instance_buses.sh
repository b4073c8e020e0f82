#!/usr/bin/env bash
# One overlay per display whatever the buses: a copy with a session bus runs,
# then copies without a bus and with another bus start on the same display;
# each shows the running overlay, prints the one notice and ends with 0.
source "$(dirname "$0")/lib.sh"

NOTICE="Hinweis: Vellimark läuft bereits"

# start_elsewhere ENV...: another copy from a folder of its own, run to its end.
start_elsewhere()
{
    local rc=0
    mkdir -p "$WORK/other"
    cp "$WORK/app/vellimark" "$WORK/other/"
    (cd "$WORK/other" && exec timeout 20 env "$@" ./vellimark >"$WORK/other.out" 2>"$WORK/other.err") ||
        rc=$?
    [ "$rc" = 0 ] || fail "the other copy ($*) ended with $rc: $(cat "$WORK/other.out" "$WORK/other.err")"
    grep -q "^$NOTICE" "$WORK/other.out" || fail "the other copy ($*) printed: $(cat "$WORK/other.out")"
}

start_x 1024 768
start_compositor
mkdir -p "$WORK/home" "$WORK/runtime"
chmod 700 "$WORK/runtime"
start_bus
start_app HOME="$WORK/home"

xdotool key ctrl+alt+o
wait_for_map_state IsUnMapped
start_elsewhere -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$WORK/runtime" HOME="$WORK/home"
wait_for_map_state IsViewable

dbus-daemon --session --nofork --print-address=3 3>"$WORK/other-bus" 2>/dev/null &
PIDS+=($!)
wait_until 5 test -s "$WORK/other-bus" || fail "the second bus did not start"
xdotool key ctrl+alt+o
wait_for_map_state IsUnMapped
start_elsewhere DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$WORK/other-bus")" HOME="$WORK/home"
wait_for_map_state IsViewable
[ "$(xdotool search --onlyvisible --classname vellimark | wc -l)" = 1 ] || fail "more than one overlay"

xdotool key ctrl+alt+q
wait_exit 5
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
echo "instance_buses: passed"
