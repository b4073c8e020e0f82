#!/usr/bin/env bash
# Starts Vellimark in a virtual X server with a compositor over a painted
# desktop, draws a few annotations with the mouse and saves a screenshot.
# Usage: demo.sh VELLIMARK_BINARY OUTPUT.png [BOARD_HOTKEY]
# With a board's hotkey (ctrl+alt+w or ctrl+alt+b) the shapes go on that board.
OUTPUT=$2
BOARD=${3:-}
source "$(dirname "$0")/../tests/e2e/lib.sh" "$1"

start_x 1280 720
start_compositor

# A desktop to draw on: a soft gradient with a few "windows".
/usr/bin/convert -size "${SCREEN_W}x${SCREEN_H}" gradient:'#3a6186'-'#89253e' \
    -fill '#f4f4f4' -draw 'roundrectangle 120,110 700,560 10,10' \
    -fill '#dfe6ee' -draw 'rectangle 120,110 700,150' \
    -fill '#2b2b2b' -draw 'roundrectangle 760,220 1180,620 10,10' \
    -fill '#c7c7c7' -draw 'rectangle 160,200 640,214' -draw 'rectangle 160,240 560,254' \
    -draw 'rectangle 160,280 600,294' -draw 'rectangle 160,320 500,334' \
    "$WORK/desktop.png"
display -geometry "+0+0" -backdrop "$WORK/desktop.png" 2>/dev/null &
PIDS+=($!)
sleep 0.5

mkdir -p "$WORK/app"
# Shapes hold for the longest time, so none fades before the screenshot.
printf '[General]\nfade=15\n' >"$WORK/app/Vellimark_einstellungen.ini"
start_app

key() { xdotool key --clearmodifiers "$1"; sleep 0.2; }
# wave X Y STEPS: a freehand zigzag to the right.
wave()
{
    local i
    for ((i = 0; i <= $3; i++)); do
        xdotool mousemove $(($1 + i * 11)) $(($2 + (i % 8 < 4 ? i % 4 : 4 - i % 4) * 8))
    done
}

[ -z "$BOARD" ] || key "$BOARD"

# Each drawing first picks its tool and colour, the way a macro tool would.
key ctrl+alt+r
key ctrl+alt+1
drag 150 180 660 360 12
key ctrl+alt+p
key ctrl+alt+2
drag 980 160 730 300 12
key ctrl+alt+k
key ctrl+alt+3
drag 800 420 1140 600 12
key ctrl+alt+f
key ctrl+alt+4
xdotool mousemove 180 480 mousedown 1
wave 180 480 40
xdotool mouseup 1

# The laser trail lives a third of a second: shoot while it is being drawn,
# with one xdotool running the whole path.
key ctrl+alt+l
key ctrl+alt+1
path=()
for ((i = 0; i <= 150; i++)); do
    path+=(mousemove $((740 + i * 3)) $((690 - (i % 75) * (75 - i % 75) / 40)) sleep 0.01)
done
xdotool mousemove 740 690 mousedown 1
xdotool "${path[@]}" &
mover=$!
sleep 1.2
import -window root "$OUTPUT"
wait "$mover"
xdotool mouseup 1
echo "Screenshot saved: $OUTPUT"
