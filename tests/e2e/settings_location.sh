#!/usr/bin/env bash
# Where an ordinary user's settings live. Installed into a folder that belongs to
# root, the program keeps them in ~/.config/Vellimark, starting from an
# administrator's file beside the executable, prints nothing about it and writes
# nothing beside the executable; a copy in the user's own folder keeps its file
# beside it. Needs root, to create the user and the installation.
source "$(dirname "$0")/lib.sh"

if [ "$(id -u)" != 0 ] || ! command -v useradd >/dev/null; then
    echo "skipped: needs root and useradd"
    exit 77
fi

RED=255,59,48
NAME=vmark$$
chmod 755 "$WORK"
useradd --home-dir "$WORK/home" --create-home --shell /bin/sh "$NAME"
trap 'cleanup; userdel "$NAME" || true' EXIT
HOME_DIR="$WORK/home"
OWN="$HOME_DIR/.config/Vellimark/Vellimark_einstellungen.ini"

cmake --install . --prefix "$WORK/prefix" >/dev/null
INSTALLED="$WORK/prefix/bin/vellimark"
ADMIN="$WORK/prefix/bin/Vellimark_einstellungen.ini"

# run_as_user BINARY: the program as the user, with only the user's environment
# (and the test command's settings) and no session bus (so that nothing is
# started that outlives the user).
run_as_user()
{
    mkdir -p "$WORK/app"
    rm -f "$WORK/app/stdout" "$WORK/app/stderr"
    (cd "$HOME_DIR" && exec setpriv --reuid="$NAME" --regid="$NAME" --init-groups \
        env -i HOME="$HOME_DIR" USER="$NAME" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
        DBUS_SESSION_BUS_ADDRESS=disabled: "${TEST_SETTINGS[@]}" \
        "$1" >"$WORK/app/stdout" 2>"$WORK/app/stderr") &
    APP_PID=$!
    PIDS+=($APP_PID)
    wait_for_ready
    APP_WINDOW=$(timeout 10 xdotool search --sync --onlyvisible --classname vellimark | head -n 1) ||
        fail "no overlay window appeared"
}

quit_app()
{
    xdotool key ctrl+alt+q
    wait_exit 5
    [ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
    [ ! -s "$WORK/app/stdout" ] || fail "printed: $(cat "$WORK/app/stdout")"
}

# wait_for_value FILE KEY VALUE: up to 5 s for the file to hold the value.
_file_value_is() { [ "$(sed -n "s/^$2=//p" "$1" 2>/dev/null)" = "$3" ]; }
wait_for_value()
{
    wait_until 5 _file_value_is "$@" || fail "$2 in $1 is not '$3': $(cat "$1" 2>/dev/null)"
}

# expect_tool NAME KIND: a drag from (200,300) to (500,500) drew KIND (circle,
# arrow or rect), told apart by the top edge's middle and a point near its corner.
expect_tool()
{
    drag 200 300 500 500
    case $2 in
    circle) wait_for_pixel "$1" 350 300 "$RED" && [ "$(pixel "$1" 230 300)" != "$RED" ] ;;
    arrow) wait_for_pixel "$1" 350 400 "$RED" && [ "$(pixel "$1" 350 300)" != "$RED" ] ;;
    esac || fail "the drag did not draw a shape of the $2 tool"
}

start_x 1024 768
start_compositor

# --- An administrator's file beside the installed program gives the starting
# values; the first change makes the user's own file.
printf '[General]\ntool=circle\n' >"$ADMIN"
ADMIN_BEFORE=$(stat -c '%Y %s' "$ADMIN")
run_as_user "$INSTALLED"
[ ! -e "$HOME_DIR/.config/Vellimark" ] || fail "the user's folder was made before any change"
expect_tool starting circle
xdotool key ctrl+alt+p
wait_for_value "$OWN" tool arrow
quit_app
[ "$(stat -c '%Y %s' "$ADMIN")" = "$ADMIN_BEFORE" ] || fail "the administrator's file changed"
[ "$(stat -c %U "$OWN")" = "$NAME" ] || fail "the user's file belongs to $(stat -c %U "$OWN")"
[ "$(ls -A "$WORK/prefix/bin")" = "$(printf '%s\n' Vellimark_einstellungen.ini vellimark)" ] ||
    fail "written beside the installed program: $(ls -A "$WORK/prefix/bin")"

# --- The changed tool survives a restart.
run_as_user "$INSTALLED"
expect_tool restarted arrow
quit_app

# --- A copy in a folder the user owns keeps its file beside it.
mkdir "$HOME_DIR/portable"
cp "$APP_SOURCE" "$HOME_DIR/portable/vellimark"
chown -R "$NAME:" "$HOME_DIR/portable"
run_as_user "$HOME_DIR/portable/vellimark"
xdotool key ctrl+alt+k
wait_for_value "$HOME_DIR/portable/Vellimark_einstellungen.ini" tool circle
quit_app
wait_for_value "$OWN" tool arrow
echo "settings location: ok"
