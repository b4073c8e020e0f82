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
