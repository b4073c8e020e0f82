# Shared steps of the end-to-end tests: a private X server with a compositor,
# a white window as the desktop, the program in a folder of its own.
# Source it with the vellimark binary as $1.
set -euo pipefail

APP_SOURCE=$1
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d)
PIDS=()

cleanup()
{
    local pid
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# TEST_SETTINGS: what the test command sets for the programs under test (a
# sanitizer build's options, switches of the toolkit), as NAME=VALUE, for
# starting them with an environment of their own, maybe as another user: the
# leak suppressions go along as a copy in $WORK.
TEST_SETTINGS=()
for _setting in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS QT_WAYLAND_DISABLE_HW_INTEGRATION \
    QT_WAYLAND_CLIENT_BUFFER_INTEGRATION; do
    [ -n "${!_setting:-}" ] || continue
    _value=${!_setting}
    if [[ $_setting = LSAN_OPTIONS && $_value =~ suppressions=([^:]*) ]]; then
        install -m 644 "${BASH_REMATCH[1]}" "$WORK/lsan.supp"
        _value=${_value/${BASH_REMATCH[1]}/$WORK/lsan.supp}
    fi
    TEST_SETTINGS+=("$_setting=$_value")
done
unset _setting _value

# The program looks for its other instances on the session bus and offers its
# actions there: a test gets no bus but the one it starts (start_bus).
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

fail()
{
    local i trace=
    for ((i = 1; i < ${#FUNCNAME[@]}; i++)); do
        trace+=" ${FUNCNAME[i]} ($(basename "${BASH_SOURCE[i]}"):${BASH_LINENO[i - 1]})"
    done
    echo "FAIL: $*" >&2
    echo "  in:$trace" >&2
    [ -f "$WORK/app/stdout" ] && sed 's/^/  stdout: /' "$WORK/app/stdout" >&2
    [ -f "$WORK/app/stderr" ] && sed 's/^/  stderr: /' "$WORK/app/stderr" >&2
    ! declare -F fail_details >/dev/null || fail_details >&2
    exit 1
}

# wait_until SECONDS COMMAND...: runs the command every tenth of a second until
# it succeeds; fails (returns 1) when the time is up.
wait_until()
{
    local tries=$(($1 * 10)) i
    shift
    for ((i = 0; i < tries; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# _take_display FIFO SECONDS SERVER: reads the display number a server started
# with -displayfd writes into the fifo and makes it this script's display.
_take_display()
{
    local number
    read -r -t "$2" number <"$1" || fail "$3 did not start"
    export DISPLAY=":$number"
}

# start_x WIDTH HEIGHT [SECOND_SCREEN]: a fresh X server on a free display,
# with a second X screen (as WIDTHxHEIGHT) if one is given.
start_x()
{
    local fifo="$WORK/displayfd" second=()
    [ -z "${3:-}" ] || second=(-screen 1 "${3}x24")
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" "${second[@]}" -noreset -nolisten tcp 3>"$fifo" 2>"$WORK/xvfb.log" &
    PIDS+=($!)
    XSERVER_PID=$!
    _take_display "$fifo" 10 Xvfb
    SCREEN_W=$1
    SCREEN_H=$2
}

# have_dummy_xorg: Xorg and its dummy video driver are installed.
have_dummy_xorg()
{
    command -v Xorg >/dev/null && [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]
}

# start_xorg: Xorg on the dummy driver (dummy-xorg.conf) with one 1920x1080 screen;
# xrandr adds more.
start_xorg()
{
    local fifo="$WORK/displayfd"
    rm -f "$fifo"
    mkfifo "$fifo"
    Xorg -noreset -nolisten tcp -config "$E2E_DIR/dummy-xorg.conf" \
        -logfile "$WORK/xorg.log" -displayfd 3 3>"$fifo" 2>"$WORK/xorg.err" &
    PIDS+=($!)
    XSERVER_PID=$!
    _take_display "$fifo" 20 Xorg
    SCREEN_W=1920
    SCREEN_H=1080
}

# start_bus: a session bus of the test's own, for the program and for busctl and gdbus.
start_bus()
{
    dbus-daemon --session --nofork --print-address=3 3>"$WORK/bus-address" 2>"$WORK/bus.log" &
    PIDS+=($!)
    wait_until 5 test -s "$WORK/bus-address" || fail "dbus-daemon did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus-address")
    export DBUS_SESSION_BUS_ADDRESS
}

# start_compositor: xcompmgr, once it holds the compositing-manager selection.
# It takes the selection for a window it names "xcompmgr" just before, without
# waiting in between, so the named window is the sign.
start_compositor()
{
    xcompmgr 2>"$WORK/xcompmgr.log" &
    COMPOSITOR_PID=$!
    PIDS+=($COMPOSITOR_PID)
    wait_until 5 _compositor_window_exists || fail "xcompmgr did not start: $(cat "$WORK/xcompmgr.log")"
}
_compositor_window_exists() { xdotool search --name '^xcompmgr$' >/dev/null 2>&1; }

# A white window over the whole screen, recording button presses in $WORK/desktop.log.
start_desktop()
{
    xev -geometry "${SCREEN_W}x${SCREEN_H}+0+0" -event button >"$WORK/desktop.log" &
    PIDS+=($!)
    timeout 10 xdotool search --sync --onlyvisible --name '^Event Tester$' >/dev/null ||
        fail "the desktop window did not appear"
}

# The folder the program runs from and keeps its settings in; a test may choose
# another one (a file system of its own) before launching.
APP_DIR="$WORK/app"

# install_app PATH: the program under test at PATH. The kernel may let go of
# the binary of a program that just ended only a moment after its parent has
# reaped it, so writing into it could fail with "Text file busy": a copy is
# renamed over it instead, and an equal file is left as it is.
install_app()
{
    cmp -s "$APP_SOURCE" "$1" && return 0
    cp "$APP_SOURCE" "$1.new"
    mv -f "$1.new" "$1"
}

# launch_app [ENV=VALUE...]: the program from a folder of its own (APP_DIR), where it
# keeps its settings, with its output in $WORK/app/stdout (or APP_STDOUT) and
# stderr; does not wait for a window.
launch_app()
{
    mkdir -p "$WORK/app" "$APP_DIR"
    install_app "$APP_DIR/vellimark"
    rm -f "$WORK/app/stdout" "$WORK/app/stderr"
    (cd "$APP_DIR" && exec env "$@" ./vellimark >"${APP_STDOUT:-$WORK/app/stdout}" 2>"$WORK/app/stderr") &
    APP_PID=$!
    PIDS+=($APP_PID)
}

# start_app [ENV=VALUE...]: launch_app, then waits until the program is ready
# (wait_for_ready) and finds the overlay window (APP_WINDOW).
start_app()
{
    launch_app "$@"
    wait_for_ready
    APP_WINDOW=$(timeout 10 xdotool search --sync --onlyvisible --classname vellimark | head -n 1) ||
        fail "no overlay window appeared"
}

# app_ready: the program has said on standard error that its hotkeys are
# registered and its bus actions offered, just before its event loop starts.
app_ready() { grep -qx 'Vellimark: bereit' "$WORK/app/stderr" 2>/dev/null; }

# wait_for_ready [SECONDS]: waits for that line (10 s), and fails at once if the
# program ends before it.
_ready_or_ended() { app_ready || app_ended; }
wait_for_ready()
{
    wait_until "${1:-10}" _ready_or_ended || fail "the program did not say within ${1:-10} s that it was ready"
    app_ready && return
    _reap_app
    fail "the program ended with exit code $APP_RC before it was ready"
}

# process_ended PID: the process has ended (it may not have been reaped yet).
process_ended()
{
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null || true)
    [ -z "$state" ] || [ "${state:0:1}" = Z ]
}

# app_ended: the program has ended.
app_ended() { process_ended "$APP_PID"; }

# _reap_app: sets APP_RC to the ended program's exit code.
_reap_app()
{
    APP_RC=0
    wait "$APP_PID" || APP_RC=$?
}

# wait_exit SECONDS: waits for the program to end and sets APP_RC to its exit code.
wait_exit()
{
    wait_until "$1" app_ended || fail "the program did not end"
    _reap_app
}

# close_app: asks the overlay to close, as a window manager's close command does,
# until the program ends (the toolkit may drop a request that comes while the
# window is still being set up); sets APP_RC. Needs E2E_TOOLS (xclose).
close_app()
{
    local attempt window
    for ((attempt = 0; attempt < 3; attempt++)); do
        for window in $(xdotool search --onlyvisible --classname vellimark 2>/dev/null || true); do
            "$E2E_TOOLS/xclose" "$window"
        done
        if wait_until 5 app_ended; then
            _reap_app
            return
        fi
    done
    fail "the program did not end after close requests"
}

# overlay_geometry: the overlay window's place and size as "X,Y WIDTHxHEIGHT".
overlay_geometry()
{
    xdotool getwindowgeometry "$APP_WINDOW" |
        sed -n 's/^ *Position: \([-0-9]*,[-0-9]*\).*/\1/p; s/^ *Geometry: //p' | paste -sd ' '
}

# expect_overlay_geometry WIDTHxHEIGHT [X,Y]: the overlay window has that size and
# place (the origin unless given).
expect_overlay_geometry()
{
    local expected="${2:-0,0} $1"
    [ "$(overlay_geometry)" = "$expected" ] || fail "overlay is $(overlay_geometry), expected $expected"
}

# wait_for_overlay_geometry WIDTHxHEIGHT X,Y: waits up to 5 s for that size and place.
_overlay_geometry_is() { [ "$(overlay_geometry)" = "$1" ]; }
wait_for_overlay_geometry()
{
    wait_until 5 _overlay_geometry_is "$2 $1" || expect_overlay_geometry "$@"
}

ini() { cat "$APP_DIR/Vellimark_einstellungen.ini" 2>/dev/null || true; }

shot() { import -window root "$WORK/$1.png"; [ -z "${KEEP_SHOTS:-}" ] || cp "$WORK/$1.png" "$KEEP_SHOTS/"; }

# pixel NAME X Y: "r,g,b" of a pixel of a screenshot.
pixel()
{
    /usr/bin/convert "$WORK/$1.png" -crop "1x1+$2+$3" -depth 8 -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:
}

# colour_pixels NAME GEOMETRY HEX: how many pixels of an area of a screenshot have the colour.
colour_pixels()
{
    /usr/bin/convert "$WORK/$1.png" -crop "$2" +repage -fill black +opaque "$3" \
        -fill white -opaque "$3" -format '%[fx:int(mean*w*h+.5)]' info:
}

expect_pixel()
{
    local got
    got=$(pixel "$1" "$2" "$3")
    [ "$got" = "$4" ] || fail "pixel ($2, $3) of $1 is $got, expected $4"
}

# crop NAME X Y SIZE: the square of SIZE pixels centred there, as "NAME-X-Y.png".
crop()
{
    /usr/bin/convert "$WORK/$1.png" -crop "$4x$4+$(($2 - $4 / 2))+$(($3 - $4 / 2))" +repage \
        "$WORK/$1-$2-$3.png"
}

# differing A B: how many pixels of two crops (their names without ".png") differ.
differing() { compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 || true; }

# drag X0 Y0 X1 Y1 [STEPS]: a left-button drag in STEPS moves (10).
drag()
{
    local steps=${5:-10} i
    xdotool mousemove "$1" "$2" mousedown 1
    for ((i = 1; i <= steps; i++)); do
        xdotool mousemove $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps))
    done
    xdotool mouseup 1
}

# ini_value KEY: the stored value of a key, empty when it is not there.
ini_value() { sed -n "s/^$1=//p" "$APP_DIR/Vellimark_einstellungen.ini" 2>/dev/null | head -n 1; }

# wait_for_ini KEY VALUE: waits up to 5 s until the settings file holds the value.
_ini_is() { [ "$(ini_value "$1")" = "$2" ]; }
wait_for_ini()
{
    wait_until 5 _ini_is "$1" "$2" || fail "$1 is '$(ini_value "$1")' in the settings file, expected '$2'"
}

# wait_for_pixel NAME X Y RGB [X Y RGB...]: takes screenshots under NAME until
# each pixel has its colour (5 s).
_shot_has_pixels()
{
    local name=$1
    shift
    shot "$name" || return 1
    while [ $# -gt 0 ]; do
        [ "$(pixel "$name" "$1" "$2")" = "$3" ] || return 1
        shift 3
    done
}
wait_for_pixel()
{
    local name=$1
    wait_until 5 _shot_has_pixels "$@" && return
    shift
    while [ $# -gt 0 ]; do
        expect_pixel "$name" "$1" "$2" "$3"
        shift 3
    done
}
# _shot_lacks_pixel NAME X Y RGB: a new screenshot under NAME where the pixel has another colour.
_shot_lacks_pixel() { shot "$1" && [ "$(pixel "$1" "$2" "$3")" != "$4" ]; }

# map_state: the overlay window's map state as xwininfo reports it (IsViewable, IsUnMapped).
map_state() { xwininfo -id "$APP_WINDOW" | sed -n 's/^ *Map State: //p'; }

_map_state_is() { [ "$(map_state)" = "$1" ]; }
wait_for_map_state()
{
    wait_until 5 _map_state_is "$1" || fail "overlay map state is $(map_state), expected $1"
}

# span NAME GEOMETRY HEX: first and last offset, along a one-pixel row or column cut
# out of a screenshot, of the pixels that have exactly that colour.
span()
{
    /usr/bin/convert "$WORK/$1.png" -crop "$2" +repage -depth 8 txt:- |
        awk -v colour="$3" 'NR > 1 && toupper($3) == toupper(colour) {
            split($1, at, "[,:]"); offset = at[1] + at[2]
            if (found++ == 0) first = offset
            last = offset
        } END { if (found) print first, last }'
}

row_span() { span "$1" "${SCREEN_W}x1+0+$2" "$3"; }
column_span() { span "$1" "1x${SCREEN_H}+$2+0" "$3"; }

# toolbar_box NAME: the toolbar's outer rectangle on a screenshot, found by its red
# drawing-mode border (no red may be on the screen but the toolbar's border and first
# preset). Sets TOOLBAR_LEFT, TOOLBAR_TOP, TOOLBAR_RIGHT, TOOLBAR_BOTTOM and BUTTON_Y,
# the middle of its first row.
toolbar_box() { _toolbar_box "$1" || fail "no red toolbar border in $1: $(box_of "$1" '#ff3b30')"; }
# _toolbar_box NAME: toolbar_box, false where that fails.
_toolbar_box()
{
    local box
    box=$(box_of "$1" '#ff3b30')
    [[ $box =~ ^([1-9][0-9]*)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    TOOLBAR_LEFT=${BASH_REMATCH[3]}
    TOOLBAR_TOP=${BASH_REMATCH[4]}
    TOOLBAR_RIGHT=$((TOOLBAR_LEFT + BASH_REMATCH[1] - 1))
    TOOLBAR_BOTTOM=$((TOOLBAR_TOP + BASH_REMATCH[2] - 1))
    BUTTON_Y=$(((TOOLBAR_TOP + TOOLBAR_BOTTOM) / 2))
}

# box_of NAME COLOUR: "WIDTHxHEIGHT+X+Y" around every pixel of that colour in a
# screenshot; its width is 0 when there is none.
box_of() { /usr/bin/convert "$WORK/$1.png" -fill black +opaque "$2" -format '%@' info: 2>/dev/null; }

# wait_for_toolbar NAME: takes screenshots under NAME until one shows the
# toolbar's red border (15 s), then toolbar_box.
_shot_has_toolbar() { shot "$1" && _toolbar_box "$1"; }
wait_for_toolbar() { wait_until 15 _shot_has_toolbar "$1" || toolbar_box "$1"; }

# wait_for_mode NAME through|drawing [Y]: a screenshot shows the toolbar's border
# of that mode (faint, or 5 pixels of red) at height Y (BUTTON_Y); the program
# changes the area that takes clicks before it paints the new border.
wait_for_mode()
{
    local y=${3:-$BUTTON_Y}
    case $2 in
    through) wait_for_pixel "$1" $((TOOLBAR_LEFT + 1)) "$y" 28,28,30 ;;
    drawing) wait_for_pixel "$1" $((TOOLBAR_LEFT + 2)) "$y" 255,59,48 ;;
    esac
}

# toolbar_buttons NAME: after toolbar_box, the centres of the toolbar's 17 marks on
# the screenshot: the drag handle, five tools, five presets, the fade switch,
# undo, clear, click-through, setup and close. Each column of the row's band,
# inside the border and its smoothed edge, that holds a pixel other than the
# toolbar's background belongs to a mark (an icon, a swatch, the switch or a
# chosen button's background); columns closer than 12 pixels belong to the same
# one. Sets the centres HANDLE_X, TOOL_X (by tool name), PRESET_X (slots 1 to
# 5), SWITCH_X, UNDO_X, CLEAR_X, MODE_X, SETUP_X and CLOSE_X.
declare -A TOOL_X
PRESET_X=()
toolbar_buttons()
{
    local inset=12 centres i tool slot
    local left=$((TOOLBAR_LEFT + inset)) top=$((TOOLBAR_TOP + inset))
    local width=$((TOOLBAR_RIGHT - TOOLBAR_LEFT + 1 - 2 * inset))
    local height=$((TOOLBAR_BOTTOM - TOOLBAR_TOP + 1 - 2 * inset))
    read -r -a centres < <(/usr/bin/convert "$WORK/$1.png" \
        -crop "${width}x${height}+$left+$top" +repage -fill black -opaque '#1C1C1E' \
        -fill white +opaque black -scale "${width}x1!" -depth 8 txt:- |
        awk -v left="$left" 'NR > 1 && $3 != "#000000" {
            split($1, at, ","); x = at[1] + left
            if (found && x - last >= 12) { printf "%d ", (first + last) / 2; found = 0 }
            if (!found) { first = x; found = 1 }
            last = x
        } END { if (found) printf "%d", (first + last) / 2; print "" }')
    [ ${#centres[@]} = 17 ] ||
        fail "the toolbar's row in $1 shows ${#centres[@]} marks, expected 17: ${centres[*]}"
    HANDLE_X=${centres[0]}
    i=1
    for tool in freehand rect circle arrow laser; do
        TOOL_X[$tool]=${centres[i++]}
    done
    for slot in 1 2 3 4 5; do
        PRESET_X[slot]=${centres[i++]}
    done
    read -r SWITCH_X UNDO_X CLEAR_X MODE_X SETUP_X CLOSE_X <<<"${centres[*]:11}"
}

# locate_toolbar NAME: toolbar_box and toolbar_buttons, and the toolbar's size as
# drawn, in one row with neither preset 2 nor 3 chosen: the distance between
# neighbours (PITCH) from the yellow and the green swatch, the button size
# (BUTTON_SIZE) from the chosen tool's blue button.
locate_toolbar()
{
    toolbar_box "$1"
    toolbar_buttons "$1"
    local first last green_first green_last slot2
    read -r first last < <(row_span "$1" "$BUTTON_Y" '#FFCC00') || fail "no yellow swatch found"
    read -r green_first green_last < <(span "$1" "$((3 * (last - first)))x1+$((last + 1))+$BUTTON_Y" \
        '#34C759') || fail "no green swatch found"
    PITCH=$((last + 1 + green_first - first))
    slot2=$(((first + last + 1) / 2))
    local tools_left=$((TOOLBAR_LEFT + 1)) tools_width=$((slot2 - 2 * PITCH - TOOLBAR_LEFT))
    read -r first last < <(span "$1" "${tools_width}x1+$tools_left+$BUTTON_Y" '#4F8CFF') ||
        fail "no chosen tool found"
    BUTTON_SIZE=$((last - first + 1))
}

# click X Y: a left click, then the pointer moves away so that no hover colour stays.
click()
{
    xdotool mousemove "$1" "$2" click 1 mousemove $((SCREEN_W / 2)) $((SCREEN_H - 40))
}
