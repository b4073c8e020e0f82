#!/usr/bin/env bash
# Start-up: without any display the program says so in one line and ends with
# 1; with only a Wayland display it runs there without global hotkeys; under X
# the notice about a missing compositor comes after the hotkey notices, no
# OpenGL driver is loaded (the sanitizer build ends without a leak report),
# and programs started from the overlay get the user's environment.
source "$(dirname "$0")/lib.sh"

# expect_no_gl_driver WHEN: the program has neither Qt's OpenGL integration nor
# a Mesa driver mapped. (Qt's GUI library itself links libGL.so.1, which stays
# an empty dispatcher while no driver is loaded.)
expect_no_gl_driver()
{
    local driver
    driver=$(grep -oE '[^/]*(xcb-(glx|egl)-integration|_mesa|_dri)\.so[.0-9]*$' \
        "/proc/$APP_PID/maps" | sort -u | paste -sd ' ') || true
    [ -z "$driver" ] || fail "OpenGL loaded $1: $driver"
}

NO_X=(-u DISPLAY -u QT_QPA_PLATFORM)

# expect_no_display ENV...: the program started with that environment ends with 1
# after one line saying that there is no display.
expect_no_display()
{
    launch_app "$@"
    wait_exit 10
    [ "$APP_RC" = 1 ] || fail "exit code $APP_RC without a display, expected 1"
    [ "$(wc -l <"$WORK/app/stdout")" = 1 ] && grep -q '^Hinweis: Keine Anzeige gefunden' "$WORK/app/stdout" ||
        fail "expected one line about the missing display"
}

expect_no_display "${NO_X[@]}" -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$WORK/runtime"
expect_no_display "${NO_X[@]}" DISPLAY=:65000 WAYLAND_DISPLAY=wayland-none \
    XDG_RUNTIME_DIR="$WORK/runtime"
# A Wayland socket that nobody listens on any more.
mkdir -p -m 700 "$WORK/runtime"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$WORK/runtime/wayland-dead"
expect_no_display "${NO_X[@]}" WAYLAND_DISPLAY=wayland-dead XDG_RUNTIME_DIR="$WORK/runtime"

# --- Only a Wayland compositor: the program runs on it and explains the missing
# hotkeys; a call on the session bus after its start shows that it goes on running.
env "${NO_X[@]}" -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$WORK/runtime" \
    weston --backend=headless-backend.so --socket=wayland-e2e --idle-time=0 >"$WORK/weston.log" 2>&1 &
PIDS+=($!)
wait_until 10 test -S "$WORK/runtime/wayland-e2e" || fail "weston did not start"
start_bus
launch_app "${NO_X[@]}" WAYLAND_DISPLAY=wayland-e2e XDG_RUNTIME_DIR="$WORK/runtime"
wait_for_ready
busctl --user call org.vellimark.Vellimark /org/vellimark/Vellimark org.vellimark.Vellimark ToggleFade ||
    fail "the bus call failed"
wait_for_ini fade_enabled false
app_ended && fail "the program ended on Wayland without X"
[ "$(wc -l <"$WORK/app/stdout")" = 1 ] && grep -q '^Hinweis: .*Hotkeys' "$WORK/app/stdout" ||
    fail "expected one line about the missing hotkeys"
! grep -i 'tray' "$WORK/app/stderr" || fail "the program spoke of a tray that Wayland does not have"
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
unset DBUS_SESSION_BUS_ADDRESS # the rest runs without a bus, as before

# --- Under X without a compositor, with one hotkey taken: hotkeys first, then the compositor.
start_x 1280 800
# A screen that the X server does not have.
expect_no_display -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$DISPLAY.5"
"$E2E_TOOLS/xgrab" ctrl+alt+z >"$WORK/xgrab.out" 2>&1 &
PIDS+=($!)
wait_until 5 test -s "$WORK/xgrab.out" || fail "xgrab did not start"
# The desktop's handler for links records the environment it is started with.
mkdir "$WORK/bin"
printf '#!/bin/sh\nenv >"%s"\n' "$WORK/handler.env" >"$WORK/bin/xdg-open"
chmod +x "$WORK/bin/xdg-open"
start_app PATH="$WORK/bin:$PATH"
expect_no_gl_driver "by the time the program was ready"
wait_until 5 grep -q Compositing "$WORK/app/stdout" || fail "no compositor notice"
sed -n 's/^\(Hinweis: [^ ]* [^ ]*\).*/\1/p' "$WORK/app/stdout" >"$WORK/order"
printf '%s\n' "Hinweis: Folgende Hotkeys" "Hinweis: Kein Compositing-Manager" >"$WORK/order.expected"
diff -u "$WORK/order.expected" "$WORK/order" || fail "notices in the wrong order"

# --- The mail link of the setup dialog's contact card starts the handler with the
# user's environment: nothing the program set for the toolkit's start.
wait_for_toolbar toolbar
locate_toolbar toolbar
click "$SETUP_X" "$BUTTON_Y"
_dialog_link_shown() { shot dialog && [[ $(box_of dialog '#82b1ff') =~ ^[1-9] ]]; }
wait_until 10 _dialog_link_shown || true
link=$(box_of dialog '#82b1ff')
[[ $link =~ ^([1-9][0-9]*)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no mail link in the setup dialog: $link"
click $((BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) $((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))
wait_until 5 test -s "$WORK/handler.env" || fail "the mail link started no handler"
expect_no_gl_driver "with the setup dialog open"
# Toolkit settings the test command itself made (a sanitizer build's) may pass.
toolkit_settings=$(comm -23 <(grep '^QT_' "$WORK/handler.env" | sort) <(env | grep '^QT_' | sort))
[ -z "$toolkit_settings" ] || fail "the handler got the program's settings: $toolkit_settings"
xdotool key Escape
_dialog_gone() { ! _dialog_link_shown; }
wait_until 5 _dialog_gone || fail "Escape did not close the setup dialog"

xdotool key ctrl+alt+q
wait_exit 5
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after the quit hotkey"
echo "startup: passed"
