#!/usr/bin/env bash
# A platform named with QT_QPA_PLATFORM or -platform that cannot start ends
# the program with one line saying so, naming the platform, and exit code 1,
# never with the toolkit's abort; one that can start runs as before.
source "$(dirname "$0")/lib.sh"

start_x 640 480
start_compositor
mkdir -p -m 700 "$WORK/runtime"
# A Wayland socket that nobody listens on any more.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$WORK/runtime/wayland-dead"

# expect_notice CASE PLATFORM ENV... [-- ARGUMENTS...]: the program started
# with that environment and those arguments ends with 1 after the one line.
expect_notice()
{
    local case=$1 platform=$2 environment=() rc=0
    shift 2
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    [ $# -eq 0 ] || shift
    mkdir -p "$APP_DIR"
    install_app "$APP_DIR/vellimark"
    (cd "$APP_DIR" && exec env "${environment[@]}" timeout 20 ./vellimark "$@" \
        >"$WORK/case.out" 2>"$WORK/case.err") || rc=$?
    [ "$rc" = 1 ] || fail "$case: exit code $rc, expected 1: $(tail -n 3 "$WORK/case.err")"
    [ "$(wc -l <"$WORK/case.out")" = 1 ] &&
        grep -q "^Hinweis: Keine Anzeige gefunden (die Plattform '$platform' " "$WORK/case.out" ||
        fail "$case: expected one line naming '$platform': $(cat "$WORK/case.out")"
}

# The case, the platform the line names, the environment (as env takes it),
# the arguments after "--".
expect_notice "a screen that the X server does not have" xcb QT_QPA_PLATFORM=xcb DISPLAY="$DISPLAY.5"
expect_notice "no X server on the display" xcb QT_QPA_PLATFORM=xcb DISPLAY=:65000
expect_notice "no display named" xcb -u DISPLAY QT_QPA_PLATFORM=xcb
expect_notice "-platform with a screen that is not there" xcb -u QT_QPA_PLATFORM DISPLAY="$DISPLAY.5" \
    -- -platform xcb
expect_notice "-platform before QT_QPA_PLATFORM" xcb QT_QPA_PLATFORM=offscreen DISPLAY="$DISPLAY.5" \
    -- -platform xcb
expect_notice "Wayland without a compositor" wayland QT_QPA_PLATFORM=wayland \
    WAYLAND_DISPLAY=wayland-none XDG_RUNTIME_DIR="$WORK/runtime"
expect_notice "Wayland on a dead socket" wayland QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-dead \
    XDG_RUNTIME_DIR="$WORK/runtime"
expect_notice "a platform that does not exist" nowhere QT_QPA_PLATFORM=nowhere

# --- A named platform that starts: the program runs and ends as always.
start_app QT_QPA_PLATFORM=xcb
[ ! -s "$WORK/app/stdout" ] || fail "notices on a platform that started: $(cat "$WORK/app/stdout")"
xdotool key ctrl+alt+q
wait_exit 5
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after the quit hotkey"
echo "forced_platform: passed"
