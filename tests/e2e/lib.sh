# Shared steps of the end-to-end tests: a private X server with a compositor,
# a white window as the desktop, the program in a folder of its own.
# Source it with the vellimark binary as $1.
set -euo pipefail

APP_SOURCE=$1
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

# The program looks for its other instances on the session bus and offers its
# actions there: a test gets no bus but the one it starts (start_bus).
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

fail()
{
    echo "FAIL: $*" >&2
    [ -f "$WORK/app/stdout" ] && sed 's/^/  stdout: /' "$WORK/app/stdout" >&2
    [ -f "$WORK/app/stderr" ] && sed 's/^/  stderr: /' "$WORK/app/stderr" >&2
    exit 1
}

# start_x WIDTH HEIGHT: a fresh X server on a free display.
start_x()
{
    local fifo="$WORK/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -noreset -nolisten tcp 3>"$fifo" 2>"$WORK/xvfb.log" &
    PIDS+=($!)
    local number
    read -r -t 10 number <"$fifo" || fail "Xvfb did not start"
    export DISPLAY=":$number"
    SCREEN_W=$1
    SCREEN_H=$2
}

# start_bus: a session bus of the test's own, for the program and for busctl and gdbus.
start_bus()
{
    dbus-daemon --session --nofork --print-address=3 3>"$WORK/bus-address" 2>"$WORK/bus.log" &
    PIDS+=($!)
    local i
    for ((i = 0; i < 50; i++)); do
        [ -s "$WORK/bus-address" ] && break
        sleep 0.1
    done
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus-address")
    [ -n "$DBUS_SESSION_BUS_ADDRESS" ] || fail "dbus-daemon did not start"
    export DBUS_SESSION_BUS_ADDRESS
}

start_compositor()
{
    xcompmgr 2>"$WORK/xcompmgr.log" &
    PIDS+=($!)
    sleep 0.3
}

# A white window over the whole screen, recording button presses in $WORK/desktop.log.
start_desktop()
{
    xev -geometry "${SCREEN_W}x${SCREEN_H}+0+0" -event button >"$WORK/desktop.log" &
    PIDS+=($!)
    sleep 0.3
}

# start_app [ENV=VALUE...]: the program from a folder of its own, where it keeps its settings.
start_app()
{
    mkdir -p "$WORK/app"
    cp "$APP_SOURCE" "$WORK/app/vellimark"
    (cd "$WORK/app" && exec env "$@" ./vellimark >stdout 2>stderr) &
    APP_PID=$!
    PIDS+=($APP_PID)
    APP_WINDOW=$(timeout 10 xdotool search --sync --onlyvisible --classname vellimark | head -n 1) ||
        fail "no overlay window appeared"
    sleep 0.3
}

# wait_exit SECONDS: waits for the program to end and sets APP_RC to its exit code.
wait_exit()
{
    local i
    for ((i = 0; i < $1 * 10; i++)); do
        local state
        state=$(ps -o stat= -p "$APP_PID" 2>/dev/null || true)
        if [ -z "$state" ] || [ "${state:0:1}" = Z ]; then
            APP_RC=0
            wait "$APP_PID" || APP_RC=$?
            return
        fi
        sleep 0.1
    done
    fail "the program did not end"
}

# expect_overlay_geometry WIDTHxHEIGHT: the overlay window sits at the origin with that size.
expect_overlay_geometry()
{
    local geometry
    geometry=$(xdotool getwindowgeometry "$APP_WINDOW")
    grep -q "Position: 0,0" <<<"$geometry" || fail "overlay not at the origin: $geometry"
    grep -q "Geometry: $1\b" <<<"$geometry" || fail "overlay is not $1: $geometry"
}

ini() { cat "$WORK/app/Vellimark_einstellungen.ini" 2>/dev/null || true; }

shot() { import -window root "$WORK/$1.png"; [ -z "${KEEP_SHOTS:-}" ] || cp "$WORK/$1.png" "$KEEP_SHOTS/"; }

# pixel NAME X Y: "r,g,b" of a pixel of a screenshot.
pixel()
{
    /usr/bin/convert "$WORK/$1.png" -crop "1x1+$2+$3" -depth 8 -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:
}

expect_pixel()
{
    local got
    got=$(pixel "$1" "$2" "$3")
    [ "$got" = "$4" ] || fail "pixel ($2, $3) of $1 is $got, expected $4"
}

drag()
{
    xdotool mousemove "$1" "$2" mousedown 1
    local i
    for ((i = 1; i <= 10; i++)); do
        xdotool mousemove $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10))
    done
    xdotool mouseup 1
}

# ini_value KEY: the stored value of a key, empty when it is not there.
ini_value() { sed -n "s/^$1=//p" "$WORK/app/Vellimark_einstellungen.ini" 2>/dev/null | head -n 1; }

# wait_for_ini KEY VALUE: waits up to 5 s until the settings file holds the value.
wait_for_ini()
{
    local i
    for ((i = 0; i < 50; i++)); do
        [ "$(ini_value "$1")" = "$2" ] && return
        sleep 0.1
    done
    fail "$1 is '$(ini_value "$1")' in the settings file, expected '$2'"
}

# wait_for_pixel NAME X Y RGB: takes screenshots under NAME until the pixel has the colour (3 s).
wait_for_pixel()
{
    local i
    for ((i = 0; i < 30; i++)); do
        shot "$1"
        [ "$(pixel "$1" "$2" "$3")" = "$4" ] && return
        sleep 0.1
    done
    expect_pixel "$@"
}

# map_state: the overlay window's map state as xwininfo reports it (IsViewable, IsUnMapped).
map_state() { xwininfo -id "$APP_WINDOW" | sed -n 's/^ *Map State: //p'; }

wait_for_map_state()
{
    local i
    for ((i = 0; i < 50; i++)); do
        [ "$(map_state)" = "$1" ] && return
        sleep 0.1
    done
    fail "overlay map state is $(map_state), expected $1"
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

# locate_toolbar NAME: finds the toolbar on a screenshot by its red drawing-mode border
# (there must be no red shape on the screen) and the button centres from its layout at
# 100 % zoom: 46-pixel buttons and swatches, 14 pixels apart, the fade switch 51 wide.
# Sets TOOLBAR_LEFT, TOOLBAR_RIGHT, TOOLBAR_TOP, TOOLBAR_BOTTOM, BUTTON_Y, TOOL_X
# (by tool name), PRESET_X (slots 1 to 5), SWITCH_X, UNDO_X, CLEAR_X, MODE_X, SETUP_X, CLOSE_X.
declare -A TOOL_X
PRESET_X=()
locate_toolbar()
{
    local red='#FF3B30' top bottom left right first last
    read -r top bottom < <(column_span "$1" $((SCREEN_W / 2)) "$red") || fail "no toolbar border found"
    BUTTON_Y=$(((top + bottom) / 2))
    read -r left right < <(row_span "$1" "$BUTTON_Y" "$red") || fail "no toolbar border found"
    TOOLBAR_LEFT=$left TOOLBAR_RIGHT=$right TOOLBAR_TOP=$top TOOLBAR_BOTTOM=$bottom

    read -r first last < <(row_span "$1" "$BUTTON_Y" '#FFCC00') || fail "no yellow swatch found"
    local pitch=60 slot2=$(((first + last + 1) / 2)) i tool
    for i in 1 2 3 4 5; do
        PRESET_X[i]=$((slot2 + (i - 2) * pitch))
    done
    i=5
    for tool in freehand rect circle arrow laser; do
        TOOL_X[$tool]=$((PRESET_X[1] - i * pitch))
        i=$((i - 1))
    done
    SWITCH_X=$((PRESET_X[5] + 23 + 14 + 25))
    UNDO_X=$((SWITCH_X + 26 + 14 + 23))
    CLEAR_X=$((UNDO_X + pitch))
    MODE_X=$((CLEAR_X + pitch))
    SETUP_X=$((MODE_X + pitch))
    CLOSE_X=$((SETUP_X + pitch))
}

# click X Y: a left click, then the pointer moves away so that no hover colour stays.
click()
{
    xdotool mousemove "$1" "$2" click 1 mousemove $((SCREEN_W / 2)) $((SCREEN_H - 40))
}
