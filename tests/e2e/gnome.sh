#!/usr/bin/env bash
# The overlay on a headless GNOME Shell on Wayland, over two monitors and a
# focused full-screen native window, with the program's shell extension:
# the overlay covers both monitors up to their top edge, the hotkeys fire
# while the native window has the focus and it gets none of their keys,
# drawing leaves the focus with it, and in click-through mode its clicks
# reach it. Without the extension the program says once how to enable it.
# Needs gnome-shell and pipewire; skipped (77) without them.
# Usage: gnome.sh VELLIMARK EXTENSION_FOLDER
if [ -z "${VELLIMARK_WL_INSIDE:-}" ]; then
    for command in gnome-shell pipewire python3; do
        command -v "$command" >/dev/null || { echo "gnome: skipped, $command is not installed"; exit 77; }
    done
    export VELLIMARK_WL_EXTRA=$2
fi
source "$(dirname "$0")/wayland.sh"

UUID=vellimark@vellimark.org
WL_SOCKET=wayland-0
DISPLAY=

fail_details()
{
    local log
    for log in "$WORK"/gnome-shell.log "$WORK"/session.err "$WORK"/native.err; do
        [ ! -s "$log" ] || tail -n 30 "$log" | sed "s/^/  $(basename "$log"): /"
    done
}

# start_gnome_shell ENABLED: the shell on its headless back end with two
# virtual monitors side by side (1920x1080, then 1280x720), a system bus
# with nothing on it and no logind (the shell then runs without a seat), its
# settings in a key file that turns the extension on or off (true/false).
start_gnome_shell()
{
    mkdir -p /run/systemd
    mount -t tmpfs tmpfs /run/systemd
    local settings="$WORK/home/.config/glib-2.0/settings" extensions="$WORK/home/.local/share/gnome-shell/extensions"
    mkdir -p "$settings" "$extensions"
    cp -r "$VELLIMARK_WL_EXTRA" "$extensions/$UUID"
    local enabled="['$UUID']"
    [ "$1" = true ] || enabled="@as []"
    printf '[org/gnome/shell]\nenabled-extensions=%s\ndisable-user-extensions=false\nwelcome-dialog-last-shown-version='"'99'"'\n' \
        "$enabled" >"$settings/keyfile"
    chown -R "$WL_UID:$WL_GID" "$WORK/home"

    user_env --compositor
    "${USER_ENV[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/run/system_bus" \
        >"$WORK/system-bus.log" 2>&1 &
    PIDS+=($!)
    wait_for_file "$WORK/run/system_bus" 5 "the system bus did not start"
    start_user_bus
    WL_ENV=(DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WORK/run/system_bus" GSETTINGS_BACKEND=keyfile
        XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome)
    user_env --compositor
    "${USER_ENV[@]}" pipewire >"$WORK/pipewire.log" 2>&1 &
    PIDS+=($!)
    wait_for_file "$WORK/run/pipewire-0" 10 "pipewire did not start: $(tail -n 5 "$WORK/pipewire.log")"
    "${USER_ENV[@]}" gnome-shell --wayland --headless --wayland-display "$WL_SOCKET" \
        --virtual-monitor 1920x1080 --virtual-monitor 1280x720 >"$WORK/gnome-shell.log" 2>&1 &
    PIDS+=($!)
    wait_for_line "$WORK/gnome-shell.log" "GNOME Shell started at" 60
    find_xwayland "GNOME Shell"
    as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' >/dev/null ||
        fail "the overview did not close"
    install -m 755 "$E2E_DIR/gnomesession.py" "$WORK/bin/"
    user_env
    "${USER_ENV[@]}" python3 "$WORK/bin/gnomesession.py" >"$WORK/session.log" 2>"$WORK/session.err" &
    PIDS+=($!)
    wait_for_line "$WORK/session.log" '^ready' 20
}

start_gnome_shell true
cat "$WORK/session.log"
as_user gdbus call --session --dest org.gnome.Screenshot --object-path /org/vellimark/GnomeSession \
    --method org.vellimark.GnomeSession.Screenshot "$WORK/run/s.png"
as_user gdbus call --session --dest org.gnome.Screenshot --object-path /org/vellimark/GnomeSession \
    --method org.vellimark.GnomeSession.Windows
cp "$WORK/run/s.png" /run/gnome-dev-shot.png || true
cat "$WORK/gnome-shell.log" | tail -30
