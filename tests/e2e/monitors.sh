#!/usr/bin/env bash
# Two monitors on Xorg's dummy driver, the second one left of the primary: the
# overlay spans both, and the toolbar sits at the top centre of the primary
# screen's work area (a panel of 40 pixels at its top).
source "$(dirname "$0")/lib.sh"

if ! command -v Xorg >/dev/null || [ ! -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
    echo "monitors: skipped, Xorg with the dummy video driver is not installed"
    exit 77
fi

start_xorg()
{
    local fifo="$WORK/displayfd"
    mkfifo "$fifo"
    Xorg -noreset -nolisten tcp -config "$(dirname "$0")/dummy-xorg.conf" \
        -logfile "$WORK/xorg.log" -displayfd 3 3>"$fifo" 2>"$WORK/xorg.err" &
    PIDS+=($!)
    local number
    read -r -t 20 number <"$fifo" || fail "Xorg did not start: $(tail -n 5 "$WORK/xorg.err")"
    export DISPLAY=":$number"
    xrandr --addmode DUMMY1 1280x1024
    xrandr --output DUMMY1 --mode 1280x1024 --left-of DUMMY0 --output DUMMY0 --primary
    SCREEN_W=3200
    SCREEN_H=1080
}

start_xorg
xrandr --listmonitors | grep -q "DUMMY0 1920/.*+1280+0" || fail "screens not arranged: $(xrandr --listmonitors)"
# What a panel on top of the primary screen leaves for windows.
xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA "0, 40, 3200, 1040"
start_compositor
start_desktop
start_app

expect_overlay_geometry 3200x1080

shot start
box=$(/usr/bin/convert "$WORK/start.png" -fill black +opaque '#ff3b30' -format '%@' info:)
[[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no red toolbar border: $box"
width=${BASH_REMATCH[1]} left=${BASH_REMATCH[3]} top=${BASH_REMATCH[4]}
centre=$((left + width / 2))
[ "$top" = 56 ] || fail "toolbar top at $top, expected 56 (work area top 40 + 16)"
((centre >= 2239 && centre <= 2241)) || fail "toolbar centred at $centre, expected 2240 (primary's centre)"
echo "monitors: passed"
