#!/usr/bin/env bash
# The toolbar sits at the top centre of the screen in one row; a hovered button
# shows its tooltip, and no hover colour stays after the tool menu; its tool
# buttons, presets and fade switch write their settings, the next start
# restores them, the clear button empties the screen and the close button ends
# the program with 0.
source "$(dirname "$0")/lib.sh"

DARK=28,28,30
RED=255,59,48
BLUE=79,140,255
WHITE=255,255,255
DESKTOP=254,254,254 # the white desktop behind the nearly clear backdrop

start_x 1280 800
start_compositor
start_desktop
start_app
[ -e "$WORK/app/Vellimark_einstellungen.ini" ] && fail "a fresh start wrote settings: $(ini)"

# --- Position and look: top centre, 16 pixels down, one row, 5-pixel red border.
wait_for_toolbar fresh
locate_toolbar fresh
width=$((TOOLBAR_RIGHT - TOOLBAR_LEFT + 1))
[ "$TOOLBAR_TOP" = 16 ] || fail "toolbar top edge at y=$TOOLBAR_TOP, expected 16"
[ "$TOOLBAR_LEFT" = $(((SCREEN_W - width) / 2)) ] ||
    fail "toolbar $width wide at x=$TOOLBAR_LEFT, not centred on a $SCREEN_W-pixel screen"
[ $((TOOLBAR_BOTTOM - TOOLBAR_TOP + 1)) = 68 ] ||
    fail "toolbar is $((TOOLBAR_BOTTOM - TOOLBAR_TOP + 1)) high, expected one row of 68"
[ "$BUTTON_SIZE $PITCH" = "46 60" ] ||
    fail "buttons $BUTTON_SIZE wide, $PITCH apart; expected 46 and 60 at 100 % zoom"
for offset in 0 4; do
    expect_pixel fresh $((TOOLBAR_LEFT + offset)) "$BUTTON_Y" "$RED"
    expect_pixel fresh $((TOOLBAR_RIGHT - offset)) "$BUTTON_Y" "$RED"
    expect_pixel fresh 640 $((TOOLBAR_TOP + offset)) "$RED"
done
expect_pixel fresh $((TOOLBAR_LEFT + 5)) "$BUTTON_Y" "$DARK"
expect_pixel fresh 640 $((TOOLBAR_TOP + 5)) "$DARK"
expect_pixel fresh $((TOOLBAR_LEFT - 1)) "$BUTTON_Y" "$DESKTOP"
# A fresh start: rectangle tool, preset 1 and fading on.
expect_pixel fresh $((TOOL_X[rect] - 20)) "$BUTTON_Y" "$BLUE"
expect_pixel fresh $((TOOL_X[freehand] - 20)) "$BUTTON_Y" "$DARK"
expect_pixel fresh $((PRESET_X[1] - 21)) "$BUTTON_Y" "$WHITE"
expect_pixel fresh $((SWITCH_X - 15)) "$BUTTON_Y" 52,199,89

# --- A tooltip shows over the hovered button, though the overlay is never the
# active window: a tooltip window appears just below the pointer.
# tooltip_geometry: "X Y" of the program's mapped tooltip window; fails without one.
tooltip_geometry()
{
    local id
    for id in $(xdotool search --onlyvisible --classname vellimark); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP || continue
        xwininfo -id "$id" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd ' '
        return 0
    done
    return 1
}
_tooltip_shows() { tooltip_geometry >/dev/null; }
_tooltip_gone() { ! tooltip_geometry >/dev/null; }
xdotool mousemove "${TOOL_X[arrow]}" "$BUTTON_Y"
wait_until 10 _tooltip_shows || fail "no tooltip over the hovered tool button"
read -r tip_x tip_y < <(tooltip_geometry)
[ $((tip_x - TOOL_X[arrow])) -ge -20 ] && [ $((tip_x - TOOL_X[arrow])) -le 40 ] &&
    [ "$tip_y" -gt "$BUTTON_Y" ] && [ "$tip_y" -le $((BUTTON_Y + 60)) ] ||
    fail "tooltip at $tip_x,$tip_y, not just below the pointer at ${TOOL_X[arrow]},$BUTTON_Y"
xdotool mousemove $((SCREEN_W / 2)) $((SCREEN_H - 40))
wait_until 10 _tooltip_gone || fail "the tooltip stays after the pointer left"

# --- A tool chosen from the tool menu leaves no hover colour on the button the
# menu opened from, once the pointer is elsewhere.
HOVER=55,55,56
xdotool mousemove "${TOOL_X[arrow]}" "$BUTTON_Y"
wait_for_pixel hovered $((TOOL_X[arrow] - 20)) "$BUTTON_Y" "$HOVER"
xdotool click 3
_menu_window()
{
    local id
    for id in $(xdotool search --onlyvisible --classname vellimark); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU && echo "$id" && return 0
    done
    return 1
}
wait_until 10 _menu_window >/dev/null || fail "no tool menu after a right click on a tool button"
eval "$(xdotool getwindowgeometry --shell "$(_menu_window)")"
xdotool mousemove $((X + 40)) $((Y + HEIGHT - 10)) click 1 # the last entry: the step marker
wait_for_ini tool marker
xdotool mousemove $((SCREEN_W / 2)) $((SCREEN_H - 40))
wait_for_pixel unhovered $((TOOL_X[arrow] - 20)) "$BUTTON_Y" "$DARK"

# --- Clicks write their settings and move the checked state.
click "${TOOL_X[circle]}" "$BUTTON_Y"
wait_for_ini tool circle
# Whatever a start wrote would have reached the file before the click's change.
[ "$(sed -n 's/=.*//p' "$WORK/app/Vellimark_einstellungen.ini")" = tool ] ||
    fail "a fresh start wrote settings: $(ini)"
click "${PRESET_X[4]}" "$BUTTON_Y"
wait_for_ini color '#4f8cff'
click "$SWITCH_X" "$BUTTON_Y"
wait_for_ini fade_enabled false
# The switch changes its look as it writes the setting: it has once it is no longer green.
wait_until 5 _shot_lacks_pixel chosen $((SWITCH_X - 15)) "$BUTTON_Y" 52,199,89 ||
    fail "fade switch still shows on"
expect_pixel chosen $((TOOL_X[circle] - 20)) "$BUTTON_Y" "$BLUE"
expect_pixel chosen $((TOOL_X[rect] - 20)) "$BUTTON_Y" "$DARK"
expect_pixel chosen $((PRESET_X[4] - 21)) "$BUTTON_Y" "$WHITE"
[ "$(pixel chosen $((PRESET_X[1] - 21)) "$BUTTON_Y")" = "$WHITE" ] && fail "preset 1 still checked"

click "$CLOSE_X" "$BUTTON_Y"
wait_exit 5
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after the close button"

# --- The second start restores circle, blue and no fading. With the shortest
# hold time, a shape that stays shows that fading is off.
sed -i 's/^\[General\]$/&\nfade=1/' "$WORK/app/Vellimark_einstellungen.ini"
start_app
wait_for_toolbar restored
locate_toolbar restored
expect_pixel restored $((TOOL_X[circle] - 20)) "$BUTTON_Y" "$BLUE"
expect_pixel restored $((PRESET_X[4] - 21)) "$BUTTON_Y" "$WHITE"
[ "$(pixel restored $((SWITCH_X - 15)) "$BUTTON_Y")" = 52,199,89 ] && fail "fade switch shows on after restart"

drag 300 300 700 600 # an ellipse inside that box
drawn=$(date +%s%N)
wait_for_pixel ellipse 500 300 "$BLUE" # top of the ellipse, in the restored colour
expect_pixel ellipse 300 450 "$BLUE"    # its left end
expect_pixel ellipse 305 305 "$DESKTOP" # no corner: not a rectangle
# The shape stays past the hold time (1 s) and the fade (1.4 s) together. With
# fading off nothing on the screen tells the time (fading is one switch for all
# shapes, so no later shape can fade meanwhile), so the time itself must pass:
# 2.6 s from the drag.
sleep "$(awk -v ns=$(($(date +%s%N) - drawn)) 'BEGIN { s = 2.6 - ns / 1e9; print (s > 0 ? s : 0) }')"
shot kept
expect_pixel kept 500 300 "$BLUE"

click "$CLEAR_X" "$BUTTON_Y"
wait_for_pixel cleared 500 300 "$DESKTOP"

click "$CLOSE_X" "$BUTTON_Y"
wait_exit 5
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after the close button"
[ -s "$WORK/app/stdout" ] && fail "unexpected output: $(cat "$WORK/app/stdout")"
echo "toolbar: passed"
