#!/usr/bin/env bash
# The overlay on a headless GNOME Shell on Wayland, over two monitors and a
# focused full-screen native window, with the program's shell extension:
# the overlay covers both monitors up to their top edge, the hotkeys fire
# while the native window has the focus and it gets none of their keys, a
# combination the shell holds is listed as refused, drawing leaves the focus
# with the native window, and in click-through mode its clicks reach it.
# Without the extension the program says once how to enable it. The shell
# logs no error of the extension at its start, at the program's end or
# crash, or when it is turned off.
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
    for log in "$WORK"/gnome-shell.log "$WORK"/session.err "$WORK"/native.log "$WORK"/native.err; do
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
    # No banners over the screenshots, no welcome tour; the window manager
    # holds Ctrl+Alt+V, which the shell then refuses to the extension.
    cat >"$settings/keyfile" <<EOF
[org/gnome/shell]
enabled-extensions=$enabled
disable-user-extensions=false
welcome-dialog-last-shown-version='99'
[org/gnome/desktop/notifications]
show-banners=false
[org/gnome/desktop/wm/keybindings]
show-desktop=['<Control><Alt>v']
EOF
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
    # The shell's XWayland takes clients with the key in its authority file.
    local authority
    authority=$(ls "$WORK/run"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1) || true
    [ -n "$authority" ] || fail "the shell wrote no XWayland authority file"
    WL_ENV+=(XAUTHORITY="$authority")
    as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' >/dev/null ||
        fail "the overview did not close"
    install -m 755 "$E2E_DIR/gnomesession.py" "$WORK/bin/"
    user_env
    "${USER_ENV[@]}" python3 "$WORK/bin/gnomesession.py" >"$WORK/session.log" 2>"$WORK/session.err" &
    PIDS+=($!)
    wait_for_line "$WORK/session.log" '^ready' 20
}

source "$(dirname "$0")/wayland_checks.sh"

# session METHOD ARGS...: a call to the session helper.
session() { as_user gdbus call --session --dest org.gnome.Screenshot --object-path /org/vellimark/GnomeSession \
    --method "org.vellimark.GnomeSession.$1" "${@:2}" >/dev/null; }

# The pointer, keys and screenshots of lib.sh and wayland_checks.sh, through the shell.
# Screenshots leave the part of the desktop outside every monitor transparent;
# it becomes opaque white, as the X11 tests' screenshots have it.
shot()
{
    session Screenshot "$WORK/run/$1.png" &&
        /usr/bin/convert "$WORK/run/$1.png" -background white -alpha remove -alpha off "$WORK/$1.png" &&
        { [ -z "${KEEP_SHOTS:-}" ] || cp "$WORK/$1.png" "$KEEP_SHOTS/"; }
}
move_to() { session Move "$1" "$2"; }
press_at() { move_to "$1" "$2" && sleep 0.3 && session Button true && session Button false; }
# The shell takes motion and buttons through devices of their own, so a
# button may overtake a motion sent just before it: the pointer rests first.
# GNOME Shell 48 hands the pointer to a window it has just entered from the
# next motion on, as a hand on a mouse always sends: it arrives in two steps.
drag()
{
    local steps=${5:-10} i
    move_to $(($1 + 1)) "$2" && move_to "$1" "$2" && sleep 0.3
    session Button true
    for ((i = 1; i <= steps; i++)); do
        move_to $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps))
    done
    sleep 0.3
    session Button false
}
# key COMBINATION...: presses and releases each, such as ctrl+alt+k or x (evdev codes, US layout).
declare -A KEYCODES=([ctrl]=29 [alt]=56 [q]=16 [r]=19 [o]=24 [p]=25 [d]=32 [f]=33 [k]=37 [l]=38 [z]=44 [x]=45 [v]=47
    [1]=2 [2]=3 [3]=4 [4]=5 [5]=6 [minus]=12)
key()
{
    local combination part parts codes
    for combination in "$@"; do
        IFS=+ read -ra parts <<<"$combination"
        codes=()
        for part in "${parts[@]}"; do codes+=("${KEYCODES[$part]}"); done
        for part in "${codes[@]}"; do session Key "$part" true; done
        for ((part = ${#codes[@]} - 1; part >= 0; part--)); do session Key "${codes[part]}" false; done
    done
}


# The settings of the checks: fading off, the rectangle tool, green ink.
prepare_app()
{
    printf '[General]\nfade_enabled=false\ntool=rect\ncolor=#34c759\n' >"$WORK/app/Vellimark_einstellungen.ini"
}

# The overlay covers both monitors from their top edge, above the
# full-screen native window, which sees none of the presses.
check_coverage()
{
    wait_for_toolbar start
    drag 300 4 700 300
    # The shell's barrier at the second monitor's top-left corner stops a
    # pointer coming from the first one along the top edge.
    move_to 2000 400
    drag 2000 4 2400 300
    wait_for_pixel top 500 4 "$GREEN" 2200 4 "$GREEN"
    expect_pixel top 300 100 "$GREEN"
    expect_pixel top 2000 100 "$GREEN"
    expect_native_presses 0 "drawing mode"
}

# The hotkeys fire while the native window has the focus, and it gets
# neither their letters nor the focus taken by a drag on the overlay: a
# plain key typed afterwards reaches it.
check_hotkeys_over_native_window()
{
    key ctrl+alt+k
    wait_for_ini tool circle
    key ctrl+alt+r
    wait_for_ini tool rect
    key ctrl+alt+1
    wait_for_ini color '#ff3b30'
    key ctrl+alt+3
    wait_for_ini color '#34c759'
    key x
    wait_for_line "$WORK/native.log" '^key X' 5
    grep -E '^key [A-Z0-9]$' "$WORK/native.log" | grep -vx 'key X' &&
        fail "the native window received the combinations above"
    return 0
}

# In click-through mode the native window takes the clicks, also in the
# strip below the top edge; the toolbar keeps taking its own.
check_clickthrough()
{
    key ctrl+alt+d
    wait_for_mode through_mode through
    press_at 900 600
    expect_native_presses 1 "click-through mode"
    press_at 300 10
    expect_native_presses 2 "click-through mode, at the top edge"
    press_at $((TOOLBAR_RIGHT - POWER_FROM_RIGHT)) "$BUTTON_Y"
    wait_for_mode drawing_again drawing
    press_at 900 700
    expect_native_presses 2 "drawing mode again"
}

# expect_clean_shell_log: the shell has logged no error of a script and no
# critical of GLib since it started.
expect_clean_shell_log()
{
    local errors
    errors=$(grep -E 'JS ERROR|JS WARNING|TypeError|ReferenceError|CRITICAL|already disposed|[Nn]o handler with id' \
        "$WORK/gnome-shell.log" || true)
    [ -z "$errors" ] || fail "the shell logged errors:
$errors"
}

UUID_NOTICE="gnome-extensions enable $UUID"

# extension_state: the shell's state of the extension (1: on; 4: out of date,
# which a shell version missing from its metadata brings). The shell loads
# its extensions just after it says it has started.
extension_state()
{
    as_user gdbus call --session --dest org.gnome.Shell.Extensions --object-path /org/gnome/Shell/Extensions \
        --method org.gnome.Shell.Extensions.GetExtensionInfo "$UUID" 2>/dev/null |
        sed -n "s/.*'state': <\([0-9]*\)\.0>.*/\1/p"
}
_extension_on() { [ "$(extension_state)" = 1 ]; }

start_gnome_shell true
wait_until 10 _extension_on || fail "the shell did not turn the extension on: state '$(extension_state)'"
start_native_window
prepare_app
start_wl_app
wait_for_ready 30
check_coverage
check_hotkeys_over_native_window
check_clickthrough
grep -q "$UUID_NOTICE" "$WORK/app/stdout" && fail "the extension is on, yet the program asks to enable it"
grep -qx '  ctrl+alt+v: von GNOME Shell abgelehnt' "$WORK/app/stdout" ||
    fail "the combination the shell refused is not listed"
[ "$(grep -c '^  ctrl' "$WORK/app/stdout")" = 1 ] || fail "more combinations refused than Ctrl+Alt+V"
key ctrl+alt+q
wait_exit 15
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after the quit combination"

# The program crashing while the extension holds its window, and the
# extension going off while the program runs (the window goes back among the
# others): the shell's log stays clean (checked at the end).
kill "$NATIVE_PID"
start_wl_app
wait_for_ready 30
wait_for_toolbar before_crash
kill -KILL "$APP_PID"
wait_exit 10
start_wl_app
wait_for_ready 30
wait_for_toolbar before_disable
as_user gdbus call --session --dest org.gnome.Shell.Extensions --object-path /org/gnome/Shell/Extensions \
    --method org.gnome.Shell.Extensions.DisableExtension "$UUID" >/dev/null || fail "the extension did not go off"
as_user busctl --user call org.vellimark.Vellimark /org/vellimark/Vellimark org.vellimark.Vellimark Quit ||
    fail "the bus call failed"
wait_exit 15

# Without the extension the program says once how to turn it on, and runs.
start_wl_app
wait_for_ready 30
wait_for_line "$WORK/app/stdout" "$UUID_NOTICE" 10
as_user busctl --user call org.vellimark.Vellimark /org/vellimark/Vellimark org.vellimark.Vellimark Quit ||
    fail "the bus call failed"
wait_exit 15
[ "$(grep -c "$UUID_NOTICE" "$WORK/app/stdout")" = 1 ] || fail "the notice came more than once"
grep -q "Wayland-Desktop" "$WORK/app/stdout" && fail "the Wayland notice came beside the GNOME one"
expect_clean_shell_log
echo "gnome: passed"
