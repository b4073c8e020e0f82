#!/usr/bin/env bash
# With a window manager, the keyboard stays with the user's window: starting the
# program, drawing and clicking the toolbar leave it there; the setup dialog
# and the colour dialog take it while they are open and give it back, and so
# do texts, also from one text to the next.
source "$(dirname "$0")/lib.sh"

# start_window_manager: openbox, once it has said on the root window that it runs.
_window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_window_manager()
{
    openbox --sm-disable --config-file /dev/null 2>"$WORK/openbox.log" &
    PIDS+=($!)
    wait_until 10 _window_manager_runs || fail "openbox did not start: $(cat "$WORK/openbox.log")"
}

# The user's window: it logs every key it gets ("key A").
start_user_window()
{
    "$E2E_TOOLS/nativewindow" --window >"$WORK/user.log" 2>"$WORK/user.err" &
    PIDS+=($!)
    wait_until 10 grep -qx ready "$WORK/user.log" || fail "the user's window did not appear"
    USER_WINDOW=$(xdotool search --sync --onlyvisible --name '^nativewindow$' | head -n 1)
    wait_until 5 _focus_is "$USER_WINDOW" || fail "the user's window did not get the keyboard"
}
_focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
fail_details() { echo "  user window log:"; sed 's/^/    /' "$WORK/user.log"; }

# _has_green NAME GEOMETRY: the area of a screenshot shows the ink's green.
_has_green() { [ "$(colour_pixels "$1" "$2" '#34c759')" -ge 20 ]; }
_shot_has_green() { shot "$1" && _has_green "$1" "$2"; }

# typed_reaches_user KEY WHEN: a key typed now reaches the user's window.
typed_reaches_user()
{
    xdotool key "$1"
    wait_until 5 grep -qx "key ${1^^}" "$WORK/user.log" ||
        fail "the key typed $2 did not reach the user's window (focus: $(xdotool getwindowfocus getwindowname))"
}

# A dialog of the program has the keyboard: its window is focused, and Escape closes it.
_program_dialog_focused()
{
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
    [ "$focus" != "$USER_WINDOW" ] && xdotool search --classname vellimark 2>/dev/null | grep -qx "$focus"
}
dialog_takes_and_gives_back()
{
    wait_until 10 _program_dialog_focused || fail "the $1 did not take the keyboard"
    xdotool key Escape
    wait_until 5 _focus_is "$USER_WINDOW" || fail "the $1 did not give the keyboard back: focus $(xdotool getwindowfocus) $(xprop -id $(xdotool getwindowfocus) WM_CLASS WM_NAME)"
    typed_reaches_user "$2" "after the $1 closed"
}

start_x 1280 800
start_window_manager
start_compositor
start_user_window
typed_reaches_user a "before the program started"

# Green ink, so that only the toolbar's border is red on the screen.
mkdir -p "$WORK/app"
printf '[General]\ncolor=#34c759\n' >"$WORK/app/Vellimark_einstellungen.ini"
start_app
typed_reaches_user b "after the start"

drag 700 300 900 450
wait_for_pixel drawn 800 300 52,199,89
typed_reaches_user c "after a drag"

wait_for_toolbar toolbar
locate_toolbar toolbar
click "${TOOL_X[rect]}" "$BUTTON_Y"
wait_for_ini tool rect
typed_reaches_user d "after a click on the toolbar"

click "$SETUP_X" "$BUTTON_Y"
dialog_takes_and_gives_back "setup dialog" e

xdotool mousemove "${PRESET_X[2]}" "$BUTTON_Y" click 3
dialog_takes_and_gives_back "colour dialog" f

# --- Text: a click away from the text being typed finishes it and starts the
# next at the click; the keys typed then go to the next text, never to the
# user's window, which has the keyboard again after Escape.
xdotool key ctrl+alt+a
wait_for_ini tool text
xdotool mousemove 200 550 click 1
xdotool type --delay 20 'xy'
xdotool mousemove 800 650 click 1
xdotool type --delay 20 'uv'
wait_until 5 _shot_has_green texts 120x60+790+640 ||
    fail "no text at the second click (keys logged: $(grep -c . "$WORK/user.log"))"
_has_green texts 120x60+190+540 || fail "no text at the first click"
xdotool key Escape
typed_reaches_user g "after the texts"
grep -Eqx 'key [XYUV]' "$WORK/user.log" && fail "the user's window received the typed text"
echo "keyboard: passed"
