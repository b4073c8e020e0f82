#!/usr/bin/env bash
# One instance per display. Without a session bus (an X11 selection is the
# check): a second start shows the hidden overlay, prints one notice and ends
# with 0; of two starts at the same moment exactly one runs; and no bus is
# started behind the program's back. With a bus (its name is the check): the
# same for a second start.
source "$(dirname "$0")/lib.sh"

NOTICE="Hinweis: Vellimark läuft bereits"

# second_start: runs another copy to its end and checks its exit code and notice.
second_start()
{
    local rc=0
    (cd "$WORK/app" && exec timeout 20 env HOME="$WORK/home" ./vellimark \
        >"$WORK/second.out" 2>"$WORK/second.err") || rc=$?
    [ "$rc" = 0 ] || fail "second start ended with $rc: $(cat "$WORK/second.out" "$WORK/second.err")"
    [ "$(wc -l <"$WORK/second.out")" = 1 ] && grep -q "^$NOTICE" "$WORK/second.out" ||
        fail "second start printed: $(cat "$WORK/second.out")"
}

# The first start still acts on hotkeys (nothing grabbed them away) and ends with 0.
hotkeys_act_then_quit()
{
    xdotool key ctrl+alt+k
    wait_for_ini tool circle
    xdotool key ctrl+alt+r
    wait_for_ini tool rect
    xdotool key ctrl+alt+q
    wait_exit 5
    [ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
    [ -s "$WORK/app/stdout" ] && fail "unexpected output: $(cat "$WORK/app/stdout")"
    return 0
}

# still_shown: the overlay is shown after a second start. The visibility hotkey,
# whose effect comes after the running program has handled that start, must
# then hide it, and shows it again.
still_shown()
{
    [ "$(map_state)" = IsViewable ] || fail "a second start hid the overlay"
    xdotool key ctrl+alt+o
    wait_until 5 _map_state_is IsUnMapped || fail "a second start hid the overlay, or the hotkey did nothing"
    xdotool key ctrl+alt+o
    wait_for_map_state IsViewable
}

# Bus launchers started for a display without a bus; they live as long as the display.
autolaunched_buses() { pgrep -f -- '^dbus-launch --autolaunch' | sort || true; }

start_x 1024 768
start_compositor
mkdir -p "$WORK/home"
buses_before=$(autolaunched_buses)

# --- No session bus.
start_app HOME="$WORK/home"
xdotool key ctrl+alt+o
wait_for_map_state IsUnMapped
second_start
wait_for_map_state IsViewable
second_start # a shown overlay stays shown
still_shown
hotkeys_act_then_quit
[ ! -e "$WORK/home/.dbus" ] || fail "a bus was started: $(find "$WORK/home/.dbus")"
new_buses=$(comm -13 <(echo "$buses_before") <(autolaunched_buses))
if [ -n "$new_buses" ]; then
    kill $new_buses
    fail "a bus was started"
fi

# --- Two starts at the same moment: one overlay, one notice.
mkdir -p "$WORK/twin"
cp "$WORK/app/vellimark" "$WORK/twin/"
rm -f "$WORK/app/stdout" "$WORK/app/stderr" # the first start's readiness line
(cd "$WORK/app" && exec env HOME="$WORK/home" ./vellimark >stdout 2>stderr) &
APP_PID=$!
PIDS+=($APP_PID)
(cd "$WORK/twin" && exec env HOME="$WORK/home" ./vellimark >stdout 2>stderr) &
TWIN_PID=$!
PIDS+=($TWIN_PID)
# One of them ends, the other one says it is ready.
_one_ended_one_ready()
{
    local ready
    ready=$(grep -lx 'Vellimark: bereit' "$WORK/app/stderr" "$WORK/twin/stderr" 2>/dev/null | wc -l)
    [ "$ready" = 1 ] && { process_ended "$APP_PID" || process_ended "$TWIN_PID"; }
}
wait_until 10 _one_ended_one_ready || fail "not one running and one ended after two starts"
timeout 10 xdotool search --sync --onlyvisible --classname vellimark >/dev/null || fail "no overlay"
[ "$(xdotool search --onlyvisible --classname vellimark | wc -l)" = 1 ] ||
    fail "$(xdotool search --onlyvisible --classname vellimark | wc -l) overlays on one display"
notices=$(cat "$WORK/app/stdout" "$WORK/twin/stdout" | grep -c "^$NOTICE" || true)
[ "$notices" = 1 ] || fail "$notices notices from two starts"
grep -q "^$NOTICE" "$WORK/app/stdout" && APP_PID=$TWIN_PID
xdotool key ctrl+alt+q
wait_exit 5
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC"

# --- With a session bus.
start_bus
start_app HOME="$WORK/home"
busctl --user call org.vellimark.Vellimark /org/vellimark/Vellimark org.vellimark.Vellimark \
    ToggleVisibility || fail "ToggleVisibility failed"
wait_for_map_state IsUnMapped
second_start
wait_for_map_state IsViewable
second_start
still_shown
hotkeys_act_then_quit
echo "instance: passed"
