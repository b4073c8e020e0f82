#!/bin/bash
# Global hotkeys under a real X server, pressed with xdotool: every combination
# reaches the program, also with the lock keys on (NumLock on any modifier) and
# on the Swiss and German layouts; a held key toggles once but steps the width
# on; combinations held by another client, missing from the layout or lost by
# a layout switch are reported, and a switch to a layout that has them brings
# them back; the grabs follow -display; without an X display one notice line
# explains why there are no hotkeys.
source "$(dirname "$0")/lib.sh"
TOOLS=${E2E_TOOLS:?E2E_TOOLS must name the directory of the test clients}

FAILURE_HEADER="Hinweis: Folgende Hotkeys konnten nicht registriert werden (ggf. als Administrator starten):"

_has_lines() { [ "$(cat "$1" 2>/dev/null | wc -l)" -ge "$2" ]; }

# wait_for_lines FILE COUNT: waits until the file has at least COUNT lines.
wait_for_lines() { wait_until 10 _has_lines "$1" "$2" || fail "fewer than $2 lines in $1: $(cat "$1")"; }

# The probe prints each hotkey signal it receives as one line. The output of an
# earlier probe goes first: the new one empties the file only once it runs.
start_probe()
{
    rm -f "$WORK/probe.out" "$WORK/probe.err"
    "$TOOLS/hotkeyprobe" >"$WORK/probe.out" 2>"$WORK/probe.err" &
    APP_PID=$!
    PIDS+=($APP_PID)
    PROBE_LINES=0
    expect_probe ready
}

# expect_probe LINE...: the probe's next lines are these.
expect_probe()
{
    local expected got
    for expected in "$@"; do
        PROBE_LINES=$((PROBE_LINES + 1))
        wait_for_lines "$WORK/probe.out" "$PROBE_LINES"
        got=$(sed -n "${PROBE_LINES}p" "$WORK/probe.out")
        [ "$got" = "$expected" ] ||
            fail "probe line $PROBE_LINES is '$got', expected '$expected'; the probe printed: $(cat -A "$WORK/probe.out" "$WORK/probe.err")"
    done
}

press() { xdotool key "$1" && expect_probe "$2"; }

# _tool_signal LETTER: the probe's line for the tool hotkey of that letter.
_tool_signal()
{
    case $1 in
    f) echo "select_tool(freehand)" ;;
    r) echo "select_tool(rect)" ;;
    k) echo "select_tool(circle)" ;;
    p) echo "select_tool(arrow)" ;;
    l) echo "select_tool(laser)" ;;
    esac
}

# hold COMBINATION SECONDS: holds the keys down long enough for autorepeat.
hold() { xdotool keydown "$1" sleep "$2" keyup "$1"; }

# change_mapping COMMAND...: changes the keyboard or modifier mapping and gives
# the grabber time to take the keys again. It waits on purpose until the
# mapping has settled (0.15 s without a further change) and then grabs, and
# gives no sign of it, so the test waits that long and more. Nothing else
# shows it honestly: a press made before the regrab may reach a key's old
# meaning or none, so pressing until one arrives could log one press twice or
# under another signal, and a trial grab by another client would race the
# regrab and take the key from the grabber.
change_mapping() { "$@" && sleep 0.6; }

# --- Every combination arrives, in the order pressed, as its signal.
probe_presses()
{
    start_probe
    press ctrl+alt+d toggle_click_through
    press ctrl+alt+o toggle_visibility
    press ctrl+alt+v toggle_fade
    press ctrl+alt+z undo
    press ctrl+alt+x clear_all
    press ctrl+alt+plus width_increase
    press ctrl+alt+minus width_decrease
    press ctrl+alt+y redo
    press ctrl+alt+f "select_tool(freehand)"
    press ctrl+alt+r "select_tool(rect)"
    press ctrl+alt+k "select_tool(circle)"
    press ctrl+alt+p "select_tool(arrow)"
    press ctrl+alt+l "select_tool(laser)"
    press ctrl+alt+m "select_tool(highlighter)"
    press ctrl+alt+g "select_tool(line)"
    press ctrl+alt+a "select_tool(text)"
    press ctrl+alt+n "select_tool(marker)"
    local slot
    for slot in 1 2 3 4 5; do
        press "ctrl+alt+$slot" "select_color_slot($((slot - 1)))"
    done

    xdotool key Num_Lock
    press ctrl+alt+k "select_tool(circle)"
    xdotool key Caps_Lock
    press ctrl+alt+3 "select_color_slot(2)"
    xdotool key Num_Lock
    press ctrl+alt+r "select_tool(rect)"
    xdotool key Caps_Lock

    # Keys that are no hotkey reach nothing: the next line is still the next
    # hotkey. The equals key gives "+" only with Shift.
    xdotool key ctrl+alt+b ctrl+alt+6 ctrl+alt+shift+z ctrl+alt+equal
    press ctrl+alt+z undo

    # NumLock on another modifier than the usual Mod2.
    change_mapping xmodmap -e "clear mod2" -e "add mod3 = Num_Lock"
    xdotool key Num_Lock
    press ctrl+alt+k "select_tool(circle)"
    xdotool key Num_Lock
    change_mapping xmodmap -e "clear mod3" -e "add mod2 = Num_Lock"

    # Move "v" to another key: the hotkey follows the new mapping.
    change_mapping xmodmap -e "keycode 55 = NoSymbol" -e "keycode 93 = v V"
    press ctrl+alt+v toggle_fade
    change_mapping xmodmap -e "keycode 93 = NoSymbol" -e "keycode 55 = v V"
    press ctrl+alt+v toggle_fade

    # Swiss layout: "+" is Shift+1, and Ctrl+Alt+1 stays colour slot 1.
    change_mapping setxkbmap ch
    press ctrl+alt+1 "select_color_slot(0)"
    press ctrl+alt+plus width_increase
    press ctrl+alt+minus width_decrease
    # German layout: "+" has a key of its own; Z and Y trade places.
    change_mapping setxkbmap de
    press ctrl+alt+plus width_increase
    press ctrl+alt+1 "select_color_slot(0)"
    press ctrl+alt+z undo
    press ctrl+alt+y redo
    change_mapping setxkbmap us

    # A mapping change that moves none of the keys: the grabs stay in place,
    # so presses just after it, while the grabber takes the keys again, all
    # arrive.
    local round letter
    for round in $(seq 10); do
        xmodmap -e "keycode 255 = F$((20 + round))"
        for letter in f r k p l f r k p l f r k p l; do
            press "ctrl+alt+$letter" "$(_tool_signal "$letter")"
        done
    done

    press ctrl+alt+q quit_app
    wait_exit 10
    [ "$APP_RC" = 0 ] || fail "probe ended with $APP_RC"
}

# --- Autorepeat: a held switch acts once, a held width or undo key steps on.
held_keys()
{
    xset r rate 200 40
    start_probe
    hold ctrl+alt+v 1
    hold ctrl+alt+d 1
    expect_probe toggle_fade toggle_click_through
    press ctrl+alt+x clear_all
    hold ctrl+alt+minus 1
    xdotool key ctrl+alt+q
    wait_exit 10
    local steps
    steps=$(grep -c '^width_decrease$' "$WORK/probe.out")
    [ "$steps" -ge 10 ] || fail "a held width key stepped only $steps times"
    [ "$(tail -n 1 "$WORK/probe.out")" = quit_app ] || fail "no quit after the held width key"
    xset r rate
}

# --- Combinations held by another client are listed, in registration order.
refused_combinations()
{
    rm -f "$WORK/xgrab.out" "$WORK/xgrab.err"
    "$TOOLS/xgrab" ctrl+alt+5 ctrl+alt+z >"$WORK/xgrab.out" 2>"$WORK/xgrab.err" &
    local grabber=$!
    PIDS+=($grabber)
    wait_for_lines "$WORK/xgrab.out" 1

    start_app
    wait_for_lines "$WORK/app/stdout" 3
    xdotool key ctrl+alt+q
    wait_exit 10
    kill "$grabber"
    [ "$APP_RC" = 0 ] || fail "exit code $APP_RC after the quit hotkey"

    printf '%s\n' "$FAILURE_HEADER" \
        "  ctrl+alt+z: bereits von einem anderen Programm belegt" \
        "  ctrl+alt+5: bereits von einem anderen Programm belegt" >"$WORK/refused.expected"
    diff -u "$WORK/refused.expected" "$WORK/app/stdout" || fail "wrong failure notice"
}

# --- The real binary hides, shows (also with NumLock on) and quits by hotkey;
# holding the visibility keys switches once.
hide_show_quit()
{
    start_app
    xdotool key ctrl+alt+o
    wait_for_map_state IsUnMapped
    xdotool key Num_Lock
    xdotool key ctrl+alt+o
    wait_for_map_state IsViewable
    xdotool key Num_Lock
    # xev logs the overlay's changes once it logs a property change made after its start.
    xev -id "$APP_WINDOW" -event structure -event property >"$WORK/structure.log" &
    PIDS+=($!)
    _xev_listens() { xprop -id "$APP_WINDOW" -f _E2E_MARK 8s -set _E2E_MARK 1 && grep -q '^PropertyNotify' "$WORK/structure.log"; }
    wait_until 5 _xev_listens || fail "xev does not log the overlay's changes"
    xset r rate 200 40
    hold ctrl+alt+o 1
    xset r rate
    wait_for_map_state IsUnMapped
    # One more press shows it again; it comes after all of the held key's repeats.
    xdotool key ctrl+alt+o
    wait_for_map_state IsViewable
    _logged_shown() { grep -q '^MapNotify' "$WORK/structure.log"; }
    wait_until 5 _logged_shown || fail "xev did not log the overlay shown again"
    [ "$(grep -c '^UnmapNotify' "$WORK/structure.log")$(grep -c '^MapNotify' "$WORK/structure.log")" = 11 ] ||
        fail "a held visibility key did not hide the overlay exactly once: $(grep -c Notify "$WORK/structure.log") changes"
    xdotool key ctrl+alt+q
    wait_exit 10
    [ "$APP_RC" = 0 ] || fail "exit code $APP_RC after the quit hotkey"
    [ -s "$WORK/app/stdout" ] && fail "unexpected output"
    return 0
}

# _press_until_ini COMBINATION KEY VALUE: true once the settings file holds the
# value, else one more press. After a layout switch the grabber takes the new
# keys once the mapping has settled, without a sign, so wait_until presses
# again until one acts; a press that acts late only writes the same value again.
_press_until_ini()
{
    [ "$(ini_value "$2")" = "$3" ] && return 0
    xdotool key "$1"
    false
}

# --- Layout switches: letters missing at start work once the layout has them,
# and combinations a switch takes away are reported, as are keys that another
# client already holds on the new layout.
layout_switches()
{
    local letters=(d o v q z x y f r k p l m g a n w b s c) letter
    setxkbmap ru
    start_app
    wait_for_lines "$WORK/app/stdout" $((1 + ${#letters[@]}))
    setxkbmap us
    wait_until 5 _press_until_ini ctrl+alt+k tool circle || fail "ctrl+alt+k dead after switching to us"

    # On the Dvorak layout "z" sits where "/" is on the US one, which xgrab holds.
    rm -f "$WORK/xgrab.out" "$WORK/xgrab.err" # the "ready" of the grabber before
    "$TOOLS/xgrab" ctrl+alt+/ >"$WORK/xgrab.out" 2>"$WORK/xgrab.err" &
    local grabber=$!
    PIDS+=($grabber)
    wait_for_lines "$WORK/xgrab.out" 1
    setxkbmap us dvorak
    wait_for_lines "$WORK/app/stdout" $((3 + ${#letters[@]}))
    setxkbmap ru
    wait_for_lines "$WORK/app/stdout" $((3 + 2 * ${#letters[@]}))
    setxkbmap us
    kill "$grabber"
    wait_until 5 _press_until_ini ctrl+alt+p tool arrow || fail "ctrl+alt+p dead after switching back"
    xdotool key ctrl+alt+q
    wait_exit 10

    {
        echo "$FAILURE_HEADER"
        for letter in "${letters[@]}"; do
            echo "  ctrl+alt+$letter: Taste fehlt in der Tastaturbelegung"
        done
        echo "$FAILURE_HEADER"
        echo "  ctrl+alt+z: bereits von einem anderen Programm belegt"
        echo "$FAILURE_HEADER"
        for letter in "${letters[@]}"; do
            [ "$letter" = z ] || echo "  ctrl+alt+$letter: Taste fehlt in der Tastaturbelegung"
        done
    } >"$WORK/layouts.expected"
    diff -u "$WORK/layouts.expected" "$WORK/app/stdout" || fail "wrong notices on layout switches"
}

# --- DISPLAY=:A vellimark -display :B takes the keys on :B, where its window is.
display_argument()
{
    local first=$DISPLAY
    start_x 640 480
    local second=$DISPLAY
    export DISPLAY=$first
    mkdir -p "$WORK/app"
    cp "$APP_SOURCE" "$WORK/app/vellimark"
    rm -f "$WORK/app/stdout" "$WORK/app/stderr"
    (cd "$WORK/app" && exec ./vellimark -display "$second" >stdout 2>stderr) &
    APP_PID=$!
    PIDS+=($APP_PID)
    DISPLAY=$second timeout 10 xdotool search --sync --onlyvisible --classname vellimark >/dev/null ||
        fail "no overlay window on $second"
    wait_for_ready
    DISPLAY=$second xdotool key ctrl+alt+q
    wait_until 5 app_ended || fail "the quit hotkey on the display given by -display did nothing"
    _reap_app
    [ "$APP_RC" = 0 ] || fail "exit code $APP_RC after the quit hotkey"
}

# --- Without an X display: one line that says why and what to do.
missing_display()
{
    local name=$1 expected=$2
    shift 2
    launch_app -u DISPLAY "$@" QT_QPA_PLATFORM=offscreen
    wait_for_ready # its notices come before
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    [ "$(cat "$WORK/app/stdout")" = "$expected" ] ||
        fail "wrong notice without display ($name): $(cat "$WORK/app/stdout")"
}

start_x 1280 800
# A compositor, so that the program's stdout holds only hotkey notices.
start_compositor
probe_presses
held_keys
refused_combinations
hide_show_quit
layout_switches
display_argument
missing_display no_display \
    "Hinweis: Keine X11-Anzeige (DISPLAY ist nicht gesetzt) -> keine globalen Hotkeys. Globale Hotkeys brauchen einen X-Server: unter X11 oder mit XWayland starten." \
    -u WAYLAND_DISPLAY
missing_display no_xwayland \
    "Hinweis: Paket 'xwayland' nicht gefunden -> keine globalen Hotkeys. Mit 'sudo apt install xwayland' installieren und neu anmelden." \
    WAYLAND_DISPLAY=wayland-test PATH="$WORK"
echo "hotkeys: all checks passed"
