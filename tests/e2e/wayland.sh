# Shared steps of the Wayland end-to-end tests: a compositor nested on a
# private Xvfb, so that xdotool gives it an ordinary keyboard and pointer and
# a screenshot of the Xvfb shows what its outputs show. Compositor, clients
# and the program run as an unprivileged user inside a mount and network
# namespace of their own, with a private /tmp, so that X display numbers and
# sockets cannot collide with anything outside.
# Source it with the vellimark binary as $1, before anything else.

set -euo pipefail

# The namespace: the script runs itself again inside it.
if [ -z "${VELLIMARK_WL_INSIDE:-}" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "$(basename "$0"): skipped, the compositor tests need root to make a namespace and a user"
        exit 77
    fi
    # The namespace gets a /tmp of its own, which hides the host's: the
    # scripts, the program and the test clients are copied to a folder that
    # it still sees.
    VELLIMARK_WL_STAGE=$(mktemp -d /run/vellimark-e2e.XXXXXX)
    cp -r "$(dirname "$0")/." "$VELLIMARK_WL_STAGE/e2e"
    mkdir "$VELLIMARK_WL_STAGE/tools"
    find "$E2E_TOOLS" -maxdepth 1 -type f -executable -exec cp {} "$VELLIMARK_WL_STAGE/tools/" \;
    cp "$1" "$VELLIMARK_WL_STAGE/vellimark"
    shift
    # A test's extra folder (the desktop's extension) goes along too.
    if [ -n "${VELLIMARK_WL_EXTRA:-}" ]; then
        cp -r "$VELLIMARK_WL_EXTRA" "$VELLIMARK_WL_STAGE/extra"
        VELLIMARK_WL_EXTRA=$VELLIMARK_WL_STAGE/extra
        export VELLIMARK_WL_EXTRA
    fi
    # A sanitizer build's leak suppressions travel with the copies.
    if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]*) ]]; then
        cp "${BASH_REMATCH[1]}" "$VELLIMARK_WL_STAGE/lsan.supp"
        chmod 755 "$VELLIMARK_WL_STAGE"
        LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[1]}/$VELLIMARK_WL_STAGE/lsan.supp}
    fi
    export VELLIMARK_WL_INSIDE=1 VELLIMARK_WL_STAGE E2E_TOOLS="$VELLIMARK_WL_STAGE/tools"
    # The working folder too may lie under /tmp (a checkout there).
    cd "$VELLIMARK_WL_STAGE"
    exec unshare -mn --propagation private bash "$VELLIMARK_WL_STAGE/e2e/$(basename "$0")" \
        "$VELLIMARK_WL_STAGE/vellimark" "$@"
fi
mount -t tmpfs -o mode=1777 tmpfs /tmp
mkdir -m1777 /tmp/.X11-unix

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Whatever the test user still runs when the test ends (a bus that a client
# had activated, a compositor's helpers) ends with it, and the copies go.
WL_UID=
_test_user_idle() { ! pgrep -u "$WL_UID" >/dev/null; }
wayland_cleanup()
{
    if [ -n "$WL_UID" ]; then
        pkill -u "$WL_UID" 2>/dev/null || true
        wait_until 5 _test_user_idle || pkill -KILL -u "$WL_UID" || true
        wait_until 2 userdel "$WL_USER" 2>/dev/null || echo "the test user $WL_USER stays" >&2
    fi
    cleanup
    rm -rf "$VELLIMARK_WL_STAGE"
}
trap wayland_cleanup EXIT

# fail_details: what the compositor and the native window said last, for fail.
fail_details()
{
    local log
    for log in "$WORK"/sway.log "$WORK"/kwin.log "$WORK"/native.err; do
        [ ! -s "$log" ] || tail -n 20 "$log" | sed "s/^/  $(basename "$log"): /"
    done
}

# The unprivileged user (compositors refuse to run as root) and its files: one
# of this run's own, since the cleanup ends whatever the user still runs.
WL_USER=vme2e$$
useradd --system --no-create-home --shell /usr/sbin/nologin "$WL_USER" ||
    fail "cannot create the user $WL_USER"
WL_UID=$(id -u "$WL_USER")
WL_GID=$(id -g "$WL_USER")
chmod 755 "$WORK"
mkdir -m 700 "$WORK/run" "$WORK/home"
mkdir -p "$WORK/app" "$WORK/bin"
cp "$APP_SOURCE" "$WORK/app/vellimark" # its settings file lies beside it
for tool in nativewindow sniwatcher; do
    cp "$E2E_TOOLS/$tool" "$WORK/bin/"
done
chown -R "$WL_UID:$WL_GID" "$WORK/run" "$WORK/home" "$WORK/app" "$WORK/bin"
WL_XDISPLAY=
# The Wayland socket's name and further NAME=VALUE settings of the session,
# for user_env.
WL_SOCKET=wayland-1
WL_ENV=()

# user_env [--compositor]: sets USER_ENV to the command prefix that runs a
# program as the test user in the compositor's session, with the test
# command's settings (for the compositor itself: without a Wayland display and
# those settings). Programs started in the background with it are children of
# the script, so that they can be stopped by PID.
user_env()
{
    local wayland=WAYLAND_DISPLAY=$WL_SOCKET settings=("${TEST_SETTINGS[@]}")
    [ "${1:-}" != --compositor ] || wayland= settings=()
    USER_ENV=(setpriv --reuid="$WL_UID" --regid="$WL_GID" --clear-groups
        env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run"
        ${wayland:+$wayland} DISPLAY="$WL_XDISPLAY" XDG_SESSION_TYPE=wayland LANG=C.UTF-8
        ${WL_BUS:+DBUS_SESSION_BUS_ADDRESS=$WL_BUS} ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK}
        "${WL_ENV[@]}" "${settings[@]}")
}

# as_user COMMAND...: runs a command as the test user in the compositor's session.
as_user()
{
    user_env
    "${USER_ENV[@]}" "$@"
}

# wait_for_file PATH SECONDS WHAT
wait_for_file() { wait_until "$2" test -e "$1" || fail "$3"; }

# wait_for_line FILE PATTERN SECONDS: waits until a line of the file matches.
_has_line() { grep -q "$2" "$1" 2>/dev/null; }
wait_for_line() { wait_until "$3" _has_line "$1" "$2" || fail "no line '$2' in $(basename "$1") after $3 s"; }

# place_output_windows COUNT: the compositor's output windows (the Xvfb's
# top-level windows, untitled, in the order they were made) side by side,
# 1920 pixels apart.
_output_windows() { xwininfo -root -children | awk '/^ +0x/ { print $1 }' | sort; }
_has_output_windows() { [ "$(_output_windows | wc -l)" -ge "$1" ]; }
place_output_windows()
{
    local windows=() x=0 window
    wait_until 10 _has_output_windows "$1" ||
        fail "the compositor made $(_output_windows | wc -l) output windows, expected $1"
    mapfile -t windows < <(_output_windows)
    for window in "${windows[@]:0:$1}"; do
        xdotool windowmove --sync "$window" "$x" 0
        x=$((x + 1920))
    done
}

# start_nested_x OUTPUTS: the Xvfb that holds the compositor's output windows.
# With -displayfd it leaves no lock file, so XWayland would pick its display
# number and fail to listen there; the lock keeps XWayland off it.
start_nested_x()
{
    start_x $((1920 * $1)) 1080
    printf '%10d\n' "${PIDS[-1]}" >"/tmp/.X${DISPLAY#:}-lock"
    xhost "+si:localuser:$WL_USER" >/dev/null
}

# sway_at_least MAJOR MINOR: the installed sway is of that version or later.
sway_at_least()
{
    local version
    version=$(sway --version | sed -n 's/^sway version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
    [ -n "$version" ] || return 1
    set -- "$1" "$2" $version
    (($3 > $1 || ($3 == $1 && $4 >= $2)))
}

_sway_socket() { ls "$WORK/run"/sway-ipc.*.sock 2>/dev/null | head -n 1 | grep .; }

# start_sway OUTPUTS [ROOM]: sway with OUTPUTS outputs of 1920x1080 side by side,
# XWayland on, outputs named X11-1, X11-2 from the left; with room on the Xvfb
# and places in the configuration for ROOM outputs (`swaymsg create_output`
# adds the next one).
start_sway()
{
    local room=${2:-$1}
    start_nested_x "$room"
    local config="$WORK/sway.conf" i
    {
        echo "xwayland force"
        echo "seat seat0 fallback true"
        echo "default_border none"
        for ((i = 1; i <= room; i++)); do
            echo "output X11-$i resolution 1920x1080 position $((1920 * (i - 1))),0 background #ffffff solid_color"
        done
    } >"$config"
    chmod 644 "$config"
    user_env --compositor
    # sway 1.10 offers the outputs made at its start to clients last one
    # first, and a client takes the first it is offered as its primary
    # screen: there the others are added one by one, so that X11-1 comes first.
    local at_start=$1
    sway_at_least 1 10 && at_start=1
    "${USER_ENV[@]}" WLR_BACKENDS=x11 WLR_X11_OUTPUTS="$at_start" WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        DISPLAY="$DISPLAY" sway -c "$config" >"$WORK/sway.log" 2>&1 &
    PIDS+=($!)
    wait_for_file "$WORK/run/wayland-1" 10 "sway did not start: $(tail -n 5 "$WORK/sway.log")"
    wait_until 5 _sway_socket >/dev/null || fail "sway offers no IPC socket"
    export SWAYSOCK=$(_sway_socket)
    for ((i = at_start + 1; i <= $1; i++)); do
        as_user swaymsg -q create_output || fail "sway made no output X11-$i"
    done
    place_output_windows "$1"
    # Where sway's XWayland listens, as its children see it.
    as_user swaymsg -q exec "echo \$DISPLAY >$WORK/run/xdisplay"
    wait_until 5 test -s "$WORK/run/xdisplay" || fail "sway started no XWayland"
    WL_XDISPLAY=$(cat "$WORK/run/xdisplay")
    COMPOSITOR=sway
}

# start_user_bus: the test user's session bus at $XDG_RUNTIME_DIR/bus, where
# busctl --user, the compositor and the program look.
start_user_bus()
{
    user_env
    "${USER_ENV[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/run/bus" \
        >"$WORK/dbus.log" 2>&1 &
    PIDS+=($!)
    wait_for_file "$WORK/run/bus" 5 "the session bus did not start"
    WL_BUS="unix:path=$WORK/run/bus"
}

# find_xwayland COMPOSITOR: WL_XDISPLAY, where the compositor's XWayland
# listens: the one X socket besides the Xvfb's.
_xwayland_socket() { ls /tmp/.X11-unix | grep -vx "X${DISPLAY#:}" | head -n 1 | grep .; }
find_xwayland()
{
    wait_until 10 _xwayland_socket >/dev/null || fail "$1 started no XWayland"
    WL_XDISPLAY=":$(_xwayland_socket | sed 's/^X//')"
}

# start_kwin OUTPUTS: KWin with OUTPUTS outputs of 1920x1080 side by side,
# XWayland on, and a session bus of its own. Without a GPU KWin composites
# with QPainter (KWIN_COMPOSE=Q) into its output windows on the Xvfb, so a
# screenshot of the Xvfb holds its pixels, on KWin 5.27 and 6.3 alike; its
# own screenshot interface would need OpenGL. The session sets neither
# KDE_FULL_SESSION nor KDE_SESSION_VERSION: KWin 6.3 dies at start with both.
start_kwin()
{
    start_nested_x "$1"
    # The installed binary carries a file capability that a namespace cannot
    # grant; a copy has none, and keeps the name KWin looks itself up by.
    cp /usr/bin/kwin_wayland "$WORK/bin/kwin_wayland"
    chown "$WL_UID:$WL_GID" "$WORK/bin/kwin_wayland"
    start_user_bus
    user_env --compositor
    "${USER_ENV[@]}" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_COMPOSE=Q QT_QPA_PLATFORM=offscreen \
        "$WORK/bin/kwin_wayland" --x11-display "$DISPLAY" --xwayland --socket wayland-1 \
        --width 1920 --height 1080 --output-count "$1" >"$WORK/kwin.log" 2>&1 &
    PIDS+=($!)
    wait_for_file "$WORK/run/wayland-1" 20 "KWin did not start: $(tail -n 5 "$WORK/kwin.log")"
    place_output_windows "$1"
    find_xwayland KWin
    COMPOSITOR=kwin
}

# start_native_window: the full-screen native Wayland window, once it has the
# focus; its log of keys and presses is $WORK/native.log.
start_native_window()
{
    user_env
    "${USER_ENV[@]}" QT_QPA_PLATFORM=wayland "$WORK/bin/nativewindow" >"$WORK/native.log" 2>"$WORK/native.err" &
    NATIVE_PID=$!
    PIDS+=($NATIVE_PID)
    wait_for_line "$WORK/native.log" '^ready' 10
}

native_presses() { grep -c '^press' "$WORK/native.log" || true; }

# start_wl_app [ENV=VALUE...]: the program in its folder ($WORK/app), on the
# compositor, as the test user; does not wait for it (wait_for_ready).
start_wl_app()
{
    chown -R "$WL_UID:$WL_GID" "$WORK/app"
    rm -f "$WORK/app/stdout" "$WORK/app/stderr"
    user_env
    (cd "$WORK/app" && exec "${USER_ENV[@]}" "$@" ./vellimark >stdout 2>stderr) &
    APP_PID=$!
    PIDS+=($APP_PID)
}

# expect_keys_kept_from_native_window: the native window received none of the
# combinations pressed so far. A plain key pressed now reaches it after them.
expect_keys_kept_from_native_window()
{
    xdotool key x
    wait_for_line "$WORK/native.log" '^key X' 5
    grep -E '^key [A-Z0-9]$' "$WORK/native.log" | grep -vx 'key X' &&
        fail "the native window received the combinations above"
    return 0
}

# expect_tool_keys_over_native_window: starts the program and, in front of it,
# a native window that holds the focus; Ctrl+Alt+K and Ctrl+Alt+R must then
# change the tool.
expect_tool_keys_over_native_window()
{
    start_wl_app
    wait_for_ready 30 # a nested compositor on a busy machine starts programs slowly
    start_native_window
    xdotool key ctrl+alt+k
    wait_for_ini tool circle
    xdotool key ctrl+alt+r
    wait_for_ini tool rect
}
