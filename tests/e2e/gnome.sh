#!/usr/bin/env bash
# The overlay on a headless GNOME Shell on Wayland, over two monitors and a
# focused full-screen native window, with the program's shell extension:
# the overlay covers both monitors up to their top edge, the hotkeys fire
# while the native window has the focus and it gets none of their keys, a
# combination the shell holds is listed as refused, drawing leaves the focus
# with the native window, and in click-through mode its clicks reach it.
# Clients that take the program's bus name, one of them under the program's
# file name, get no key grabbed that anything else needs, none at all in a
# modal dialog, and not another program's window; a list of 100,000
# combinations leaves the shell answering; a former owner's late answer is
# dropped; other clients than the shell are refused by the program; 30
# restarts in one session all cover the top edge, with no criticals logged.
# Without the extension the program says once how to enable it; with it
# on, on a session bus that starts no services, it says nothing.
# The shell logs no error of the extension at its start, at the program's
# end or crash, or when it is turned off.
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

# start_session_bus_without_activation: the test user's session bus, as
# start_user_bus, that starts no services: the shell's own name answers.
start_session_bus_without_activation()
{
    cat >"$WORK/session-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$WORK/run/bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    chmod 644 "$WORK/session-bus.conf"
    user_env
    "${USER_ENV[@]}" dbus-daemon --config-file="$WORK/session-bus.conf" --nofork --nopidfile >"$WORK/dbus.log" 2>&1 &
    PIDS+=($!)
    wait_for_file "$WORK/run/bus" 5 "the session bus did not start"
    WL_BUS="unix:path=$WORK/run/bus"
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
    start_session_bus_without_activation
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
    [1]=2 [2]=3 [3]=4 [4]=5 [5]=6 [minus]=12 [c]=46 [h]=35 [j]=36 [u]=22 [return]=28 [escape]=1 [backspace]=14
    [delete]=111 [f2]=60)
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

# start_other_window: an X11 window of another program (400x300), below the
# native window; OTHER_XID is its X window, OTHER_GEOMETRY its place and size.
other_geometry()
{
    as_user xwininfo -id "$OTHER_XID" | sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): *//p' |
        paste -sd ' '
}
start_other_window()
{
    user_env
    "${USER_ENV[@]}" xev -geometry 400x300+200+200 -event structure >"$WORK/other.log" 2>&1 &
    PIDS+=($!)
    wait_for_line "$WORK/other.log" '^MapNotify' 10
    OTHER_XID=$(sed -n 's/^Outer window is \(0x[0-9a-f]*\).*/\1/p' "$WORK/other.log")
    OTHER_GEOMETRY=$(other_geometry)
}

# start_impostor ANSWER [disguised]: gnomeimpostor.py owns the program's bus
# name and answers with ANSWER; disguised, it runs as an executable with the
# program's file name. Its log is $WORK/impostor.log.
start_impostor()
{
    local python=python3
    if [ "${2:-}" = disguised ]; then
        python=$WORK/bin/disguise/vellimark
        mkdir -p "$WORK/bin/disguise"
        cp /usr/bin/python3 "$python"
        chown -R "$WL_UID:$WL_GID" "$WORK/bin/disguise"
    fi
    wait_until 5 _name_free || fail "the bus name stayed taken"
    user_env
    "${USER_ENV[@]}" "$python" "$WORK/bin/gnomeimpostor.py" "$1" "$OTHER_XID" >"$WORK/impostor.log" 2>&1 &
    IMPOSTOR_PID=$!
    PIDS+=($IMPOSTOR_PID)
    wait_for_line "$WORK/impostor.log" '^ready' 10
}
_name_free()
{
    ! as_user gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetNameOwner org.vellimark.Vellimark >/dev/null 2>&1
}
stop_impostor()
{
    kill "$IMPOSTOR_PID"
    wait "$IMPOSTOR_PID" 2>/dev/null || true
}

# native_keys_since COUNT: the keys the native window logged after its first COUNT lines, on one line.
native_lines() { wc -l <"$WORK/native.log"; }
# Modifier keys are left out.
native_keys_since()
{
    tail -n +$(($1 + 1)) "$WORK/native.log" | sed -nE 's/^key ([A-Z0-9]|Return|Del|Backspace)$/\1/p' | paste -sd ' '
}
# expect_native_keys COUNT KEYS: waits up to 5 s for exactly these keys after the first COUNT lines.
_native_keys_are() { [ "$(native_keys_since "$1")" = "$2" ]; }
expect_native_keys()
{
    wait_until 5 _native_keys_are "$1" "$2" || fail "the native window got '$(native_keys_since "$1")', expected '$2'"
}

# A client that is not the program takes its bus name: none of its
# combinations is grabbed, the keys reach the native window, and the other
# program's window it names stays as it was.
check_impostor()
{
    local from
    from=$(native_lines)
    start_impostor dangerous
    key x return ctrl+c ctrl+alt+delete ctrl+alt+backspace ctrl+alt+j
    expect_native_keys "$from" "X Return C Del Backspace J"
    ! grep '^activate' "$WORK/impostor.log" || fail "the impostor received the keys above"
    [ "$(other_geometry)" = "$OTHER_GEOMETRY" ] || fail "the other window went from $OTHER_GEOMETRY to $(other_geometry)"
    stop_impostor
}

# One that runs under the program's file name gets only the combinations
# nothing else needs (Ctrl+Alt+J, Ctrl+Alt+H), and those only outside
# modal dialogs; the window it names is not its own and stays as it was.
check_disguised_impostor()
{
    local from
    from=$(native_lines)
    start_impostor dangerous disguised
    wait_for_line "$WORK/impostor.log" '^call Shortcuts' 5
    key x return ctrl+c ctrl+alt+delete ctrl+alt+backspace ctrl+alt+j
    wait_for_line "$WORK/impostor.log" '^activate ctrl+alt+j$' 5
    expect_native_keys "$from" "X Return C Del Backspace"
    [ "$(grep -c '^activate' "$WORK/impostor.log")" = 1 ] || fail "the impostor received: $(grep '^activate' "$WORK/impostor.log")"
    [ "$(other_geometry)" = "$OTHER_GEOMETRY" ] || fail "the other window went from $OTHER_GEOMETRY to $(other_geometry)"
    # The run dialog takes the keyboard: Ctrl+Alt+J and x go to it.
    from=$(native_lines)
    key alt+f2
    sleep 0.5
    key ctrl+alt+j x escape
    sleep 0.5
    key ctrl+alt+h u
    wait_for_line "$WORK/impostor.log" '^activate ctrl+alt+h$' 5
    [ "$(grep -c '^activate ctrl+alt+j$' "$WORK/impostor.log")" = 1 ] || fail "Ctrl+Alt+J acted in the run dialog"
    expect_native_keys "$from" "U"
    stop_impostor
}

# A list of 100,000 combinations leaves the shell answering at once.
check_huge_list()
{
    local slowest
    start_impostor huge disguised
    wait_for_line "$WORK/impostor.log" '^slowest' 60
    slowest=$(sed -n 's/^slowest //p' "$WORK/impostor.log")
    echo "gnome: slowest shell answer after a list of 100,000 combinations: $slowest ms"
    ((slowest < 100)) || fail "the shell took $slowest ms to answer"
    stop_impostor
}

# A former owner's late answer counts for nothing: the program starts after
# the impostor gave the name up, then the impostor's Shortcuts answer comes.
check_late_answer_then_start()
{
    local from
    start_impostor late disguised
    wait_for_line "$WORK/impostor.log" '^call Shortcuts' 5
    kill -USR1 "$IMPOSTOR_PID"
    wait_for_line "$WORK/impostor.log" '^released' 5
    start_wl_app
    wait_for_ready 30
    key ctrl+alt+k
    wait_for_ini tool circle
    kill -USR2 "$IMPOSTOR_PID"
    wait_for_line "$WORK/impostor.log" '^answered' 5
    sleep 0.3
    from=$(native_lines)
    key ctrl+alt+j ctrl+alt+r
    wait_for_ini tool rect
    expect_native_keys "$from" "J"
    ! grep '^activate' "$WORK/impostor.log" || fail "the late answer was grabbed"
    stop_impostor
}

# Only the shell may call the program's shell interface: another client's
# calls are refused, print nothing and act on nothing.
check_shell_interface_callers()
{
    local call
    for call in "Refused as 1 forged" "Activate s ctrl+alt+k" "Shortcuts" "Overlay"; do
        # shellcheck disable=SC2086
        ! as_user busctl --user call org.vellimark.Vellimark /org/vellimark/Vellimark \
            org.vellimark.Vellimark.Shell $call >"$WORK/reply" 2>&1 || fail "$call from another client was answered"
        grep -q "Access denied" "$WORK/reply" || fail "$call: $(cat "$WORK/reply")"
    done
    [ "$(as_user busctl --user get-property org.vellimark.Vellimark /org/vellimark/Vellimark \
        org.vellimark.Vellimark Tool)" = 's "rect"' ] || fail "another client's Activate changed the tool"
    ! grep -q forged "$WORK/app/stdout" || fail "another client's Refused was printed"
}

# check_restarts COUNT: started and quit again and again in one shell
# session, the overlay covers the top edge every time.
check_restarts()
{
    local round
    for ((round = 1; round <= $1; round++)); do
        start_wl_app
        wait_for_ready 30
        drag 300 4 700 300 2
        wait_until 5 _shot_has_pixels restart 500 4 "$GREEN" || fail "start $round: the overlay left the top edge free"
        as_user busctl --user call org.vellimark.Vellimark /org/vellimark/Vellimark org.vellimark.Vellimark Quit
        wait_exit 15
    done
}

# The overlay covers both monitors from their top edge, above the
# full-screen native window, which sees none of the presses.
check_coverage()
{
    wait_for_toolbar start
    measure_toolbar start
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
    local from
    from=$(native_lines)
    key ctrl+alt+k
    wait_for_ini tool circle
    key ctrl+alt+r
    wait_for_ini tool rect
    key ctrl+alt+1
    wait_for_ini color '#ff3b30'
    key ctrl+alt+3
    wait_for_ini color '#34c759'
    key x
    expect_native_keys "$from" X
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

# expect_clean_shell_log: the shell has logged no error of a script since it
# started, and no critical of GLib since the test's own windows were up
# (SHELL_LOG_START; mutter asserts once as the other program's window maps).
# The session bus starts no services, so the shell's own calls of services
# fail (its calendar server among them): those are left out.
expect_clean_shell_log()
{
    local errors
    errors=$({
        grep -E 'JS ERROR|JS WARNING|TypeError|ReferenceError' "$WORK/gnome-shell.log" |
            grep -v 'was not provided by any .service files'
        tail -n +"$SHELL_LOG_START" "$WORK/gnome-shell.log" |
            grep -E 'CRITICAL|already disposed|[Nn]o handler with id'
    } || true)
    [ -z "$errors" ] || fail "the shell logged errors:
$errors"
}

UUID_NOTICE="gnome-extensions enable $UUID"

# extension_state: the shell's state of the extension (1: on; 4: out of date,
# which a shell version missing from its metadata brings). The shell loads
# its extensions just after it says it has started.
extension_state()
{
    as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Extensions.GetExtensionInfo "$UUID" 2>/dev/null |
        sed -n "s/.*'state': <\([0-9]*\)\.0>.*/\1/p"
}
_extension_on() { [ "$(extension_state)" = 1 ]; }

start_gnome_shell true
wait_until 10 _extension_on || fail "the shell did not turn the extension on: state '$(extension_state)'"
start_other_window
start_native_window
SHELL_LOG_START=$(($(wc -l <"$WORK/gnome-shell.log") + 1))
install -m 755 "$E2E_DIR/gnomeimpostor.py" "$WORK/bin/"
# The first keys may go before the window has the keyboard.
_key_reached_native_window() { key u && sleep 0.2 && [ -n "$(native_keys_since 0)" ]; }
wait_until 5 _key_reached_native_window || fail "the native window gets no keys"
check_impostor
check_disguised_impostor
check_huge_list
prepare_app
check_late_answer_then_start
check_coverage
check_hotkeys_over_native_window
check_clickthrough
check_shell_interface_callers
grep -q "$UUID_NOTICE" "$WORK/app/stdout" && fail "the extension is on, yet the program asks to enable it"
grep -qx '  ctrl+alt+v: von GNOME Shell abgelehnt' "$WORK/app/stdout" ||
    fail "the combination the shell refused is not listed"
[ "$(grep -c '^  ctrl' "$WORK/app/stdout")" = 1 ] || fail "more combinations refused than Ctrl+Alt+V"
key ctrl+alt+q
wait_exit 15
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after the quit combination"
check_restarts 30
! grep 'Gjs-CRITICAL' "$WORK/gnome-shell.log" || fail "the shell logged the criticals above"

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
as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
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
