#!/usr/bin/env bash
# Settings files that once crashed, hung or were redirected: a crafted serialised
# value, a FIFO at the settings path, links to a device and to another user's file.
# The program starts, keeps its file's content, and writes only into a regular file.
source "$(dirname "$0")/lib.sh"

SETTINGS="$WORK/app/Vellimark_einstellungen.ini"
NOTICE="Hinweis: Einstellungen konnten nicht"

quit_app()
{
    xdotool key ctrl+alt+q
    wait_exit 5
    [ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
}

# expect_notices COUNT: how many failed-write notices the last run printed.
expect_notices()
{
    local count
    count=$(grep -c "^$NOTICE" "$WORK/app/stdout" || true)
    [ "$count" = "$1" ] || fail "$count failed-write notices, expected $1"
}

start_x 1024 768
start_compositor
mkdir -p "$WORK/app"

# --- A serialised pen whose dash pattern claims two billion entries crashed the
# program at every start. It starts, reads the keys it knows, and keeps the value.
PEN='@Variant(\0\0\0M\x1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x7f\xff\xff\xff)'
printf '[General]\npen=%s\nwidth=7\n' "$PEN" >"$SETTINGS"
start_app
xdotool key ctrl+alt+plus
wait_for_ini width 8
grep -qxF "pen=$PEN" "$SETTINGS" || fail "the serialised value was not kept: $(ini)"
quit_app
expect_notices 0

# --- A FIFO at the settings path hung the program before its window appeared.
# Now it starts with the defaults and says once that changes are not kept.
rm -f "$SETTINGS"
mkfifo "$SETTINGS"
start_app
xdotool key ctrl+alt+plus
xdotool key ctrl+alt+k
quit_app
[ -p "$SETTINGS" ] || fail "the FIFO was replaced"
expect_notices 1

if [ "$(id -u)" = 0 ]; then
    # --- A link to a device: never written through, the device stays.
    rm -f "$SETTINGS"
    mknod "$WORK/device" c 1 3
    ln -s "$WORK/device" "$SETTINGS"
    start_app
    xdotool key ctrl+alt+k
    quit_app
    [ -c "$WORK/device" ] || fail "the device node was replaced"
    [ -L "$SETTINGS" ] || fail "the link was replaced"
    expect_notices 1

    # --- A link to another user's file: written into, the link and the file's
    # owner and mode kept.
    rm -f "$SETTINGS"
    mkdir "$WORK/other"
    printf '[General]\ntool=arrow\n' >"$WORK/other/settings.ini"
    chown 4321:4321 "$WORK/other/settings.ini"
    chmod 0600 "$WORK/other/settings.ini"
    ln -s "$WORK/other/settings.ini" "$SETTINGS"
    start_app
    xdotool key ctrl+alt+k
    wait_for_ini tool circle
    quit_app
    [ -L "$SETTINGS" ] || fail "the link was replaced"
    [ "$(stat -c '%u:%g %a' "$WORK/other/settings.ini")" = "4321:4321 600" ] ||
        fail "owner and mode became $(stat -c '%u:%g %a' "$WORK/other/settings.ini")"
    expect_notices 0
fi
echo "settings files: ok"
