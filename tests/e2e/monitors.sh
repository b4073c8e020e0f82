#!/usr/bin/env bash
# Two monitors on Xorg's dummy driver, the second one left of the primary: the
# overlay spans both, and the toolbar sits at the top centre of the primary
# screen's work area (a panel of 40 pixels at its top).
source "$(dirname "$0")/lib.sh"

if ! have_dummy_xorg; then
    echo "monitors: skipped, Xorg with the dummy video driver is not installed"
    exit 77
fi

start_xorg
xrandr --addmode DUMMY1 1280x1024
xrandr --output DUMMY1 --mode 1280x1024 --left-of DUMMY0 --output DUMMY0 --primary
SCREEN_W=3200
xrandr --listmonitors | grep -q "DUMMY0 1920/.*+1280+0" || fail "screens not arranged: $(xrandr --listmonitors)"
# What a panel on top of the primary screen leaves for windows.
xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA "0, 40, 3200, 1040"
start_compositor
start_desktop
start_app

expect_overlay_geometry 3200x1080

shot start
toolbar_box start
centre=$(((TOOLBAR_LEFT + TOOLBAR_RIGHT + 1) / 2))
[ "$TOOLBAR_TOP" = 56 ] || fail "toolbar top at $TOOLBAR_TOP, expected 56 (work area top 40 + 16)"
((centre >= 2239 && centre <= 2241)) || fail "toolbar centred at $centre, expected 2240 (primary's centre)"
echo "monitors: passed"
