#!/usr/bin/env bash
# The tray icon in an XEmbed tray (trayer): while there is no tray the program
# says nothing about one; a tray that starts later takes the icon; a left click
# hides and shows the overlay; a right click opens the menu, whose entries (chosen with the keyboard, as a user may)
# select a tool, switch fading off and quit with exit code 0.
source "$(dirname "$0")/lib.sh"

# tray_icon: the id of the program's window docked in the tray, a small one
# that is not the overlay.
tray_icon()
{
    local window
    for window in $(xdotool search --onlyvisible --classname vellimark 2>/dev/null || true); do
        [ "$window" = "$APP_WINDOW" ] && continue
        xwininfo -id "$window" | grep -q '^ *Width: [0-9]\{1,2\}$' && echo "$window" && return 0
    done
    return 1
}
_icon_docked() { ICON=$(tray_icon); }

# _menu_open: the program's popup menu shows, a visible window of its own that
# is neither the overlay nor the icon.
_menu_open()
{
    local window
    for window in $(xdotool search --onlyvisible --classname vellimark 2>/dev/null || true); do
        [ "$window" = "$APP_WINDOW" ] || [ "$window" = "$ICON" ] && continue
        xwininfo -id "$window" | grep -q '^ *Height: [0-9]\{3\}$' && return 0
    done
    return 1
}
_menu_closed() { ! _menu_open; }

# choose KEYS...: right-clicks the icon once the menu is closed (a click while
# it closes would close it), waits for the menu and presses the keys.
choose()
{
    local X Y WIDTH HEIGHT WINDOW SCREEN
    wait_until 10 _menu_closed || fail "the menu stayed open"
    eval "$(xdotool getwindowgeometry --shell "$ICON")"
    # Quarter and three quarters across, by turns: two presses in one place
    # within the double-click time make a double click, which opens no menu.
    CLICKS=$((${CLICKS:-0} + 1))
    xdotool mousemove $((X + WIDTH * (1 + CLICKS % 2 * 2) / 4)) $((Y + HEIGHT / 2)) click 3
    wait_until 10 _menu_open || fail "no menu opened on a right click of the tray icon"
    xdotool key "$@"
}

# left_click: a left click on the icon, a quarter and three quarters across
# by turns, as choose does, so that two clicks make no double click.
left_click()
{
    local X Y WIDTH HEIGHT WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$ICON")"
    LEFT_CLICKS=$((${LEFT_CLICKS:-0} + 1))
    xdotool mousemove $((X + WIDTH * (1 + LEFT_CLICKS % 2 * 2) / 4)) $((Y + HEIGHT / 2)) click 1
}

start_x 1280 800
start_compositor
start_desktop
start_app

# --- A tray that starts later: the icon docks into it.
trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 32 \
    --transparent false >"$WORK/trayer.log" 2>&1 &
PIDS+=($!)
wait_until 15 _icon_docked || fail "the icon did not appear in the tray: $(cat "$WORK/trayer.log")"

# --- The menu: the tools first, then undo and redo, show/hide, click-through,
# fading, the boards, the pictures, setup, quit.
choose Down Down Down Return # the third tool, "Kreis"
wait_for_ini tool circle
# Down 14 times: nine tools, undo, redo, show/hide, click-through, fading.
choose $(printf 'Down %.0s' {1..14}) Return # "Automatisch ausblenden"
wait_for_ini fade_enabled false

# --- A left click on the icon hides the overlay, the next shows it again. The
# overlay shows above the tray then: in click-through mode the icon takes the
# pointer.
choose $(printf 'Down %.0s' {1..13}) Return # "Klick-durch-Modus"
left_click
wait_for_map_state IsUnMapped
left_click
wait_for_map_state IsViewable

choose Up Return # the last entry, "Beenden"
wait_exit 10
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after quitting from the tray menu"

# --- Nothing was said about a tray, before it came or after.
[ ! -s "$WORK/app/stdout" ] || fail "the program printed: $(cat "$WORK/app/stdout")"
! grep -i 'tray' "$WORK/app/stderr" || fail "the program spoke of the tray on standard error"
echo "tray: ok"
