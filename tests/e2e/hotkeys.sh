#!/bin/bash
# Global hotkeys under a real X server, pressed with xdotool: every combination
# reaches the program, also with NumLock and CapsLock on and after the keyboard
# mapping changed; combinations that another client holds are reported; the
# real binary hides, shows and quits by hotkey; without an X display one notice
# line explains why there are no hotkeys.
set -u

BIN=$1
TOOLS=${E2E_TOOLS:?E2E_TOOLS must name the directory of the test clients}
WORK=$(mktemp -d)
PIDS=()

cleanup() {
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for log in "$WORK"/*.out "$WORK"/*.err; do
        [ -s "$log" ] && { echo "--- $log"; cat "$log"; }
    done
    exit 1
}

# Waits until a file has at least the given number of lines.
wait_for_lines() {
    local file=$1 count=$2
    for _ in $(seq 200); do
        [ "$(wc -l <"$file" 2>/dev/null || echo 0)" -ge "$count" ] && return 0
        sleep 0.1
    done
    fail "$file has fewer than $count lines"
}

# Waits until the process ends and checks its exit code.
expect_exit() {
    local pid=$1 expected=$2
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "process $pid did not end"
    wait "$pid"
    local code=$?
    [ "$code" -eq "$expected" ] || fail "exit code $code, expected $expected"
}

overlay_visible() {
    xdotool search --onlyvisible --class vellimark >/dev/null 2>&1
}

wait_for_visibility() {
    local wanted=$1
    for _ in $(seq 100); do
        if overlay_visible; then
            [ "$wanted" = shown ] && return 0
        else
            [ "$wanted" = hidden ] && return 0
        fi
        sleep 0.1
    done
    fail "overlay not $wanted"
}

start_xvfb() {
    exec 5>"$WORK/display"
    Xvfb -noreset -displayfd 5 -screen 0 1280x800x24 >"$WORK/xvfb.err" 2>&1 &
    PIDS+=($!)
    exec 5>&-
    for _ in $(seq 100); do
        [ -s "$WORK/display" ] && break
        sleep 0.1
    done
    [ -s "$WORK/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$WORK/display")"
}

# --- Every combination arrives, in the order pressed, as its signal.
probe_presses() {
    "$TOOLS/hotkeyprobe" >"$WORK/probe.out" 2>"$WORK/probe.err" &
    local probe=$!
    PIDS+=($probe)
    wait_for_lines "$WORK/probe.out" 1
    [ "$(head -n1 "$WORK/probe.out")" = ready ] || fail "probe did not register cleanly"

    local lines=1
    press() {
        local keys=$1 expected=$2
        xdotool key "$keys"
        lines=$((lines + 1))
        wait_for_lines "$WORK/probe.out" "$lines"
        local got
        got=$(sed -n "${lines}p" "$WORK/probe.out")
        [ "$got" = "$expected" ] || fail "$keys gave '$got', expected '$expected'"
    }

    press ctrl+alt+d toggle_click_through
    press ctrl+alt+o toggle_visibility
    press ctrl+alt+v toggle_fade
    press ctrl+alt+z undo
    press ctrl+alt+x clear_all
    press ctrl+alt+plus width_increase
    press ctrl+alt+minus width_decrease
    press ctrl+alt+f "select_tool(freehand)"
    press ctrl+alt+r "select_tool(rect)"
    press ctrl+alt+k "select_tool(circle)"
    press ctrl+alt+p "select_tool(arrow)"
    press ctrl+alt+l "select_tool(laser)"
    local slot
    for slot in 1 2 3 4 5; do
        press "ctrl+alt+$slot" "select_color_slot($((slot - 1)))"
    done

    # The plus key itself, without Shift, also counts.
    press ctrl+alt+equal width_increase

    xdotool key Num_Lock
    press ctrl+alt+k "select_tool(circle)"
    xdotool key Caps_Lock
    press ctrl+alt+3 "select_color_slot(2)"
    xdotool key Num_Lock
    press ctrl+alt+r "select_tool(rect)"
    xdotool key Caps_Lock

    # Keys that are no hotkey reach nothing: the next line is still the next hotkey.
    xdotool key ctrl+alt+y ctrl+alt+6 ctrl+alt+shift+z
    press ctrl+alt+z undo

    # Move "v" to another key: the hotkey follows the new mapping.
    xmodmap -e "keycode 55 = NoSymbol" -e "keycode 93 = v V"
    sleep 0.5
    press ctrl+alt+v toggle_fade
    xmodmap -e "keycode 93 = NoSymbol" -e "keycode 55 = v V"
    sleep 0.5
    press ctrl+alt+v toggle_fade

    press ctrl+alt+q quit_app
    expect_exit "$probe" 0
}

# --- Combinations held by another client are listed, in registration order.
refused_combinations() {
    "$TOOLS/xgrab" ctrl+alt+5 ctrl+alt+z >"$WORK/xgrab.out" 2>"$WORK/xgrab.err" &
    local grabber=$!
    PIDS+=($grabber)
    wait_for_lines "$WORK/xgrab.out" 1

    "$BIN" >"$WORK/refused.out" 2>"$WORK/refused.err" &
    local app=$!
    PIDS+=($app)
    wait_for_visibility shown
    wait_for_lines "$WORK/refused.out" 3
    xdotool key ctrl+alt+q
    expect_exit "$app" 0
    kill "$grabber"

    printf '%s\n' \
        "Hinweis: Folgende Hotkeys konnten nicht registriert werden (ggf. als Administrator starten):" \
        "  ctrl+alt+z: bereits von einem anderen Programm belegt" \
        "  ctrl+alt+5: bereits von einem anderen Programm belegt" >"$WORK/refused.expected"
    diff -u "$WORK/refused.expected" "$WORK/refused.out" || fail "wrong failure notice"
}

# --- The real binary hides, shows (also with NumLock on) and quits by hotkey.
hide_show_quit() {
    "$BIN" >"$WORK/app.out" 2>"$WORK/app.err" &
    local app=$!
    PIDS+=($app)
    wait_for_visibility shown
    xdotool key ctrl+alt+o
    wait_for_visibility hidden
    xdotool key Num_Lock
    xdotool key ctrl+alt+o
    wait_for_visibility shown
    xdotool key ctrl+alt+o
    wait_for_visibility hidden
    xdotool key Num_Lock
    xdotool key ctrl+alt+q
    expect_exit "$app" 0
    [ -s "$WORK/app.out" ] && fail "unexpected output: $(cat "$WORK/app.out")"
    return 0
}

# --- Without an X display: one line that says why and what to do.
missing_display() {
    local name=$1 expected=$2
    shift 2
    env -u DISPLAY QT_QPA_PLATFORM=offscreen "$@" "$BIN" >"$WORK/$name.out" 2>"$WORK/$name.err" &
    local app=$!
    PIDS+=($app)
    wait_for_lines "$WORK/$name.out" 1
    sleep 0.3
    kill "$app"
    wait "$app" 2>/dev/null
    printf '%s\n' "$expected" >"$WORK/$name.expected"
    diff -u "$WORK/$name.expected" "$WORK/$name.out" || fail "wrong notice without display ($name)"
}

start_xvfb
# A compositor, so that the program's stdout holds only hotkey notices.
xcompmgr 2>/dev/null &
PIDS+=($!)
sleep 0.3
probe_presses
refused_combinations
hide_show_quit
missing_display no_display \
    "Hinweis: Keine X11-Anzeige (DISPLAY ist nicht gesetzt) -> keine globalen Hotkeys. Globale Hotkeys brauchen einen X-Server: unter X11 oder mit XWayland starten." \
    env -u WAYLAND_DISPLAY
missing_display no_xwayland \
    "Hinweis: Paket 'xwayland' nicht gefunden -> keine globalen Hotkeys. Mit 'sudo apt install xwayland' installieren und neu anmelden." \
    env WAYLAND_DISPLAY=wayland-test PATH="$WORK"
echo "hotkeys: all checks passed"
