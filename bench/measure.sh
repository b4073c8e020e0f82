#!/usr/bin/env bash
# One measurement of the whole program under a virtual X server with a compositor:
#   measure.sh VELLIMARK WIDTH HEIGHT SCENARIO MODE
# SCENARIO: idle, laser (a laser drag all along), fading (200 quick strokes,
# then holding and fading) or burst (a freehand drag of 2,000 motions sent as
# fast as they go, faster than any mouse), drag125 or drag500 (a freehand drag
# whose motions come 125 or 500 times a second, as from a mouse that reports
# at that rate, 16 pixels apart): prints seconds, CPU seconds of the program
# and of the X server in that time, and the number of paints ("-" for the peer).
# ink: the latency of a freehand drag (see inklatency.cpp); ink_crowded: the
# same with 1,000 strokes on screen; ink_highlighter: the same drag with the
# highlighter; ink_line: the line tool's preview from the press point, along
# the first row only, where the middle of each new segment lies on it; stream125, stream250, stream500: the
# latency of each motion of a drag at 125, 250 or 500 motions a second, for
# 2 s. Prints median, 90th percentile and worst in milliseconds, the number of
# motions timed and of those never seen, and the rate the stream reached.
# typing: the latency of 40 characters typed with the text tool, from each
# key to its glyph on screen (see inklatency.cpp), fading off; prints the same.
# wakeups_holding (fading on, a shape holding), wakeups_still (fading off) and
# wakeups_board (fading off, the blackboard shown), wakeups_typing (fading
# off, a text being typed, its cursor shown) and wakeups_text (fading off, a
# typed text finished with Escape): the idle program for the measured time. Prints wake-ups a second (voluntary
# context switches of all its threads), and CPU in % of a core of the program
# and of the X server.
# MODE: incremental, whole (every request repaints the whole canvas), shaped
# (incremental, without a compositor: the window shows its ink through its
# bounding shape) or peer (the gromit-mpx annotation program instead of this
# one; not for idle, laser, fading and burst). Needs E2E_TOOLS, the build's tests/e2e folder (for
# xclose), and for ink, stream and drag INKLATENCY, the probe.
# picture: saving pictures of the screen with the program on it, by
# PICTURE_BENCH (see picture_bench.cpp), which prints its own line.
# resident: the program's resident memory a second after it is ready, in kB.
source "$(dirname "$0")/../tests/e2e/lib.sh"

WIDTH=$2
HEIGHT=$3
SCENARIO=$4
MODE=$5
SECONDS_MEASURED=${SECONDS_MEASURED:-10}

cpu_seconds()
{
    local fields
    read -r -a fields <"/proc/$1/stat"
    # utime and stime, fields 14 and 15, after a name without blanks
    calc "(${fields[13]} + ${fields[14]}) / $(getconf CLK_TCK)"
}

now() { date +%s.%N; }

calc() { awk "BEGIN { printf \"%.2f\", $1 }"; }

start_x "$WIDTH" "$HEIGHT"
XSERVER_PID=${PIDS[0]}
[ "$MODE" = shaped ] || start_compositor
start_desktop

# The peer, active from the start, without its introduction window.
start_peer()
{
    mkdir -p "$WORK/peer/.config"
    printf '[General]\nShowIntroOnStartup=false\n' >"$WORK/peer/.config/gromit-mpx.ini"
    # Without a session bus its toolkit would wait long for the accessibility bus.
    (cd "$WORK/peer" && HOME="$WORK/peer" NO_AT_BRIDGE=1 exec gromit-mpx --active >stdout 2>stderr) &
    APP_PID=$!
    PIDS+=($APP_PID)
    timeout 20 xdotool search --sync --onlyvisible --classname gromit-mpx >/dev/null ||
        fail "no gromit-mpx window appeared"
}

# Voluntary context switches of all threads of a process.
wakeups() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }

# 1,000 short strokes in the lower part of the screen.
draw_crowd()
{
    local args=() i x y
    for ((i = 0; i < 1000; i++)); do
        x=$((50 + (i % 40) * (WIDTH - 150) / 40))
        y=$((HEIGHT / 3 + (i / 40) * (HEIGHT * 2 / 3 - 80) / 25))
        args+=(mousemove $x $y mousedown 1 mousemove $((x + 20)) $((y + 12)) mousemove $((x + 40)) $y mouseup 1)
    done
    xdotool "${args[@]}"
}

mkdir -p "$WORK/app"
case $SCENARIO in
laser) printf '[General]\ntool=laser\n' >"$WORK/app/Vellimark_einstellungen.ini" ;;
wakeups_holding) printf '[General]\ntool=freehand\nfade=15\n' >"$WORK/app/Vellimark_einstellungen.ini" ;;
ink_highlighter | ink_line)
    printf '[General]\ntool=%s\nfade_enabled=false\n' "${SCENARIO#ink_}" >"$WORK/app/Vellimark_einstellungen.ini"
    ;;
typing | wakeups_typing | wakeups_text)
    printf '[General]\ntool=text\nfade_enabled=false\n' >"$WORK/app/Vellimark_einstellungen.ini"
    ;;
ink* | stream* | wakeups_still | wakeups_board)
    printf '[General]\ntool=freehand\nfade_enabled=false\n' >"$WORK/app/Vellimark_einstellungen.ini"
    ;;
*) printf '[General]\ntool=freehand\n' >"$WORK/app/Vellimark_einstellungen.ini" ;;
esac
env_args=(VELLIMARK_PAINT_COUNT=1)
[ "$MODE" = whole ] && env_args+=(VELLIMARK_FULL_REPAINT=1)
if [ "$MODE" = peer ]; then
    start_peer
else
    start_app "${env_args[@]}"
fi
sleep 1 # the first paints of a new window

case $SCENARIO in
resident)
    sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$APP_PID/status"
    exit
    ;;
ink | ink_crowded | ink_highlighter | ink_line)
    [ "$SCENARIO" = ink_crowded ] && draw_crowd && sleep 2
    # Clear of the toolbar at the top centre.
    "$INKLATENCY" 100 200 $((WIDTH - 300)) $((HEIGHT - 400)) 60 "$WIDTH"
    exit
    ;;
stream*)
    rate=${SCENARIO#stream}
    "$INKLATENCY" --rate "$rate" 100 200 $((WIDTH - 300)) $((HEIGHT - 400)) $((2 * rate))
    exit
    ;;
typing)
    "$INKLATENCY" --type 100 300 40
    exit
    ;;
picture)
    drag 200 300 $((WIDTH - 200)) $((HEIGHT - 200))
    QT_XCB_GL_INTEGRATION=none "$PICTURE_BENCH" "$WIDTH" "$HEIGHT" 10
    exit
    ;;
wakeups_*)
    [ "$SCENARIO" = wakeups_holding ] && drag 200 300 400 340 && sleep 1
    [ "$SCENARIO" = wakeups_board ] && xdotool key ctrl+alt+b && sleep 1
    if [ "$SCENARIO" = wakeups_typing ] || [ "$SCENARIO" = wakeups_text ]; then
        xdotool mousemove 200 300 click 1
        sleep 0.3
        xdotool type --delay 20 'Hallo Welt'
        [ "$SCENARIO" = wakeups_text ] && xdotool key Escape
        sleep 1
        shot text
        red=$(/usr/bin/convert "$WORK/text.png" -crop 300x60+190+290 +repage -fill black \
            +opaque '#ff3b30' -fill white -opaque '#ff3b30' -format '%[fx:int(mean*w*h+.5)]' info:)
        [ "$red" -ge 80 ] || fail "no text on screen ($red red pixels)"
    fi
    app_before=$(cpu_seconds "$APP_PID")
    x_before=$(cpu_seconds "$XSERVER_PID")
    switches=$(wakeups "$APP_PID")
    sleep "$SECONDS_MEASURED"
    switches=$(($(wakeups "$APP_PID") - switches))
    printf '%s %s %s\n' "$(calc "$switches / $SECONDS_MEASURED")" \
        "$(calc "100 * ($(cpu_seconds "$APP_PID") - $app_before) / $SECONDS_MEASURED")" \
        "$(calc "100 * ($(cpu_seconds "$XSERVER_PID") - $x_before) / $SECONDS_MEASURED")"
    exit
    ;;
esac

cx=$((WIDTH / 2))
cy=$((HEIGHT / 2))
moves=()
case $SCENARIO in
laser)
    # Circles at 60 moves a second for the whole measurement.
    read -r -a moves < <(awk -v n=$((SECONDS_MEASURED * 60)) -v cx=$cx -v cy=$cy 'BEGIN {
        for (i = 0; i < n; i++)
            printf "mousemove %d %d sleep 0.0166 ", cx + 300 * cos(i / 20), cy + 200 * sin(i / 20)
        print ""
    }')
    ;;
burst)
    for ((i = 0; i < 2000; i++)); do
        moves+=(mousemove $((100 + i % (WIDTH - 200))) $((cy + (i / 20) % 200)))
    done
    ;;
fading)
    for ((i = 0; i < 200; i++)); do
        x=$((100 + (i % 20) * (WIDTH - 300) / 20))
        y=$((150 + (i / 20) * (HEIGHT - 300) / 10))
        moves+=(mousemove $x $y mousedown 1 mousemove $((x + 40)) $((y + 15))
            mousemove $((x + 80)) $((y + 5)) mouseup 1)
    done
    ;;
esac

app_before=$(cpu_seconds "$APP_PID")
x_before=$(cpu_seconds "$XSERVER_PID")
start=$(now)
case $SCENARIO in
idle) sleep "$SECONDS_MEASURED" ;;
laser)
    xdotool mousemove $((cx + 300)) "$cy" mousedown 1
    xdotool "${moves[@]}"
    xdotool mouseup 1
    ;;
burst)
    xdotool mousemove 100 "$cy" mousedown 1 "${moves[@]}" mouseup 1
    sleep 0.1 # the last tick
    ;;
drag*)
    rate=${SCENARIO#drag}
    "$INKLATENCY" --rate "$rate" --send-only 100 200 $((WIDTH - 300)) $((HEIGHT - 400)) \
        $((SECONDS_MEASURED * rate)) >/dev/null
    ;;
fading)
    xdotool "${moves[@]}"
    remaining=$(calc "$SECONDS_MEASURED - ($(now) - $start)")
    sleep "$remaining"
    ;;
esac
elapsed=$(calc "$(now) - $start")
app_after=$(cpu_seconds "$APP_PID")
x_after=$(cpu_seconds "$XSERVER_PID")
if [ "$MODE" = peer ]; then
    printf '%s %s %s -\n' "$elapsed" "$(calc "$app_after - $app_before")" \
        "$(calc "$x_after - $x_before")"
    exit
fi

# A close request ends the program, which then prints its paint count.
ended=false
for ((attempt = 0; attempt < 3; attempt++)); do
    for window in $(xdotool search --onlyvisible --classname vellimark 2>/dev/null || true); do
        "$E2E_TOOLS/xclose" "$window"
    done
    for ((i = 0; i < 50; i++)); do
        state=$(ps -o stat= -p "$APP_PID" 2>/dev/null || true)
        if [ -z "$state" ] || [ "${state:0:1}" = Z ]; then
            ended=true
            break 2
        fi
        sleep 0.1
    done
done
$ended || fail "the program did not end (state $(ps -o stat= -p "$APP_PID" 2>/dev/null))"
wait "$APP_PID" || true
paints=$(sed -n 's/^paints: //p' "$WORK/app/stderr")
printf '%s %s %s %s\n' "$elapsed" "$(calc "$app_after - $app_before")" \
    "$(calc "$x_after - $x_before")" "${paints:-0}"
