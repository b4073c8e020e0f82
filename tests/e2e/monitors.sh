#!/usr/bin/env bash
# Two monitors on Xorg's dummy driver, the second one left of the primary: the
# overlay spans both, and the toolbar sits at the top centre of the primary
# screen's work area (a panel of 40 pixels at its top). Monitors switched off
# and on while the program runs: the overlay follows, annotations stay where
# they are on the screen, and a toolbar left on a switched-off monitor comes back.
source "$(dirname "$0")/lib.sh"

if ! have_dummy_xorg; then
    echo "monitors: skipped, Xorg with the dummy video driver is not installed"
    exit 77
fi

GREEN=52,199,89

left_monitor_on() { xrandr --output DUMMY1 --mode 1280x1024 --left-of DUMMY0; }
left_monitor_off() { xrandr --output DUMMY1 --off; }

# expect_toolbar_home NAME CENTRE: the toolbar comes to the centre of the primary
# monitor (at x CENTRE), 16 pixels below the panel (5 s).
_toolbar_home_is()
{
    _shot_has_toolbar "$1" || return 1
    local centre=$(((TOOLBAR_LEFT + TOOLBAR_RIGHT + 1) / 2))
    [ "$TOOLBAR_TOP" = 56 ] && ((centre >= $2 - 1 && centre <= $2 + 1))
}
expect_toolbar_home()
{
    wait_until 5 _toolbar_home_is "$1" "$2" && return
    toolbar_box "$1"
    local centre=$(((TOOLBAR_LEFT + TOOLBAR_RIGHT + 1) / 2))
    [ "$TOOLBAR_TOP" = 56 ] || fail "$1: toolbar top at $TOOLBAR_TOP, expected 56 (work area top 40 + 16)"
    fail "$1: toolbar centred at $centre, expected $2"
}

# _toolbar_beyond NAME X: a screenshot shows the toolbar's right edge beyond x X.
_toolbar_beyond() { _shot_has_toolbar "$1" && ((TOOLBAR_RIGHT > $2)); }

start_xorg
xrandr --addmode DUMMY1 1280x1024
left_monitor_on
xrandr --output DUMMY0 --primary
SCREEN_W=3200
xrandr --listmonitors | grep -q "DUMMY0 1920/.*+1280+0" || fail "screens not arranged: $(xrandr --listmonitors)"
# What a panel on top of the primary screen leaves for windows.
xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA "0, 40, 3200, 1040"
start_compositor
start_desktop
mkdir -p "$WORK/app"
printf '[General]\ncolor=#34c759\nfade_enabled=false\n' >"$WORK/app/Vellimark_einstellungen.ini"
start_app

expect_overlay_geometry 3200x1080
expect_toolbar_home start 2240

# --- The left monitor goes: the primary moves to the desktop's left edge, the overlay
# shrinks to it, a rectangle keeps its place on the desktop, and the toolbar, now
# beyond the desktop's right edge, comes back to the primary's top centre.
drag 1700 300 2000 500
wait_for_pixel drawn 1850 300 "$GREEN"
left_monitor_off
wait_for_overlay_geometry 1920x1080 0,0
wait_for_pixel one_monitor 1850 300 "$GREEN"
expect_pixel one_monitor 1700 400 "$GREEN"
expect_toolbar_home one_monitor 960

# --- It comes back on the left: the overlay spans both again; the toolbar, on
# screens still, stays where it was.
left_monitor_on
wait_for_overlay_geometry 3200x1080 0,0
drag 2200 600 2600 800
wait_for_pixel two_monitors 2400 600 "$GREEN"
expect_pixel two_monitors 1850 300 "$GREEN"
toolbar_box two_monitors
[ "$TOOLBAR_TOP" = 56 ] || fail "toolbar moved when a monitor was added: top at $TOOLBAR_TOP"

# --- The toolbar dragged to the far right of the desktop comes home when the left
# monitor goes again.
shot before_drag
locate_toolbar before_drag
drag "$HANDLE_X" "$BUTTON_Y" $((HANDLE_X + 1500)) $((BUTTON_Y + 400))
wait_until 5 _toolbar_beyond far_right 1920 ||
    fail "toolbar not dragged beyond x 1920: right edge $TOOLBAR_RIGHT"
left_monitor_off
wait_for_overlay_geometry 1920x1080 0,0
expect_toolbar_home toolbar_back 960
echo "monitors: passed"
