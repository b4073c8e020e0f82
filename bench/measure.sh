#!/usr/bin/env bash
# One measurement of the whole program under a virtual X server with a compositor:
#   measure.sh VELLIMARK WIDTH HEIGHT SCENARIO MODE
# SCENARIO: idle, laser (a laser drag all along) or fading (200 quick strokes,
# then holding and fading). MODE: incremental or whole (every tick repaints the
# whole canvas). Prints: seconds, CPU seconds of the program and of the X
# server in that time, and the number of paints.
# Needs E2E_TOOLS, the build's tests/e2e folder (for xclose).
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
start_compositor
start_desktop

mkdir -p "$WORK/app"
case $SCENARIO in
laser) printf '[General]\ntool=laser\n' >"$WORK/app/Vellimark_einstellungen.ini" ;;
*) printf '[General]\ntool=freehand\n' >"$WORK/app/Vellimark_einstellungen.ini" ;;
esac
env_args=(VELLIMARK_PAINT_COUNT=1)
[ "$MODE" = whole ] && env_args+=(VELLIMARK_FULL_REPAINT=1)
start_app "${env_args[@]}"
sleep 1 # the first paints of a new window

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
fading)
    xdotool "${moves[@]}"
    remaining=$(calc "$SECONDS_MEASURED - ($(now) - $start)")
    sleep "$remaining"
    ;;
esac
elapsed=$(calc "$(now) - $start")
app_after=$(cpu_seconds "$APP_PID")
x_after=$(cpu_seconds "$XSERVER_PID")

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
