#!/usr/bin/env bash
# Two monitors on Xorg's dummy driver, the second one left of the primary: the
# overlay spans both, and the toolbar sits at the top centre of the primary
# screen's work area (a panel of 40 pixels at its top). Monitors switched off
# and on while the program runs: the overlay follows, annotations move with the
# monitor they were drawn on and leave with it, and the toolbar lies wholly on
# one monitor, coming back to the primary when its monitor goes.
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

# _toolbar_left_of NAME X: a screenshot shows the toolbar's right edge left of x X.
_toolbar_left_of() { _shot_has_toolbar "$1" && ((TOOLBAR_RIGHT < $2)); }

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

# _toolbar_on_one_monitor NAME: the toolbar lies wholly on the left monitor
# (x 0 to 1279) or wholly on the primary (from x 1280).
toolbar_on_one_monitor()
{
    toolbar_box "$1"
    ((TOOLBAR_RIGHT < 1280 || TOOLBAR_LEFT >= 1280)) ||
        fail "$1: the toolbar straddles the monitors (x $TOOLBAR_LEFT to $TOOLBAR_RIGHT)"
}

# --- A rectangle on each monitor. The left monitor goes: the primary moves to the
# desktop's left edge and its rectangle with it; the toolbar stays at its home on it.
drag 1700 300 2000 500
drag 200 300 500 500
wait_for_pixel drawn 1850 300 "$GREEN" 350 300 "$GREEN"
left_monitor_off
wait_for_overlay_geometry 1920x1080 0,0
wait_for_pixel one_monitor 570 300 "$GREEN"
expect_pixel one_monitor 420 400 "$GREEN"
expect_toolbar_home one_monitor 960

# --- One monitor, a rectangle drawn; the second monitor comes back on the left, the
# first moves from x 0 to x 1280: both its rectangles go along, the one of the
# monitor that went is gone, and the toolbar is still at its home on the primary.
drag 200 600 600 800
wait_for_pixel drawn_alone 400 600 "$GREEN"
left_monitor_on
wait_for_overlay_geometry 3200x1080 0,0
wait_for_pixel two_monitors 1680 600 "$GREEN" 1850 300 "$GREEN"
expect_pixel two_monitors 1480 700 "$GREEN"
[ "$(pixel two_monitors 400 600)" != "$GREEN" ] || fail "a rectangle stayed behind on the new monitor"
[ "$(pixel two_monitors 350 300)" != "$GREEN" ] || fail "the gone monitor's rectangle came back"
expect_toolbar_home two_monitors 2240
toolbar_on_one_monitor two_monitors

# --- The toolbar dragged onto the left monitor comes home to the primary when the
# left monitor goes.
shot before_drag
locate_toolbar before_drag
drag "$HANDLE_X" "$BUTTON_Y" $((HANDLE_X - 1500)) $((BUTTON_Y + 400))
wait_until 5 _toolbar_left_of far_left 1280 ||
    fail "toolbar not dragged onto the left monitor: right edge $TOOLBAR_RIGHT"
left_monitor_off
wait_for_overlay_geometry 1920x1080 0,0
expect_toolbar_home toolbar_back 960
echo "monitors: passed"
