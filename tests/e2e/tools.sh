#!/usr/bin/env bash
# The tools without a toolbar button, by their hotkeys, over a coloured window:
# the highlighter lets the window show through and does not darken where it
# crosses itself; the straight line, also freehand with Shift held, ignores
# the path between press and release; redo brings back what undo took, and not
# after a new shape; text typed in the current colour takes the keyboard from
# the focused window only while it is typed, gives it back, and is undone.
source "$(dirname "$0")/lib.sh"

RED=255,59,48
SHOTS=${KEEP_SHOTS:-}

# A keyboard-logging window over the whole screen (the focused desktop) and a
# blue window on it, both without a window manager.
start_windows()
{
    xev -geometry "${SCREEN_W}x${SCREEN_H}+0+0" -name keylog -event keyboard >"$WORK/keys.log" &
    PIDS+=($!)
    KEYLOG=$(timeout 10 xdotool search --sync --onlyvisible --name '^keylog$' | head -n 1) ||
        fail "the keyboard window did not appear"
    display -title blue -geometry 480x360+272+204 -size 480x360 xc:'#2040c0' &
    PIDS+=($!)
    timeout 10 xdotool search --sync --onlyvisible --name '^blue$' >/dev/null ||
        fail "the blue window did not appear"
}

# channel RGB N: the Nth (1..3) number of "r,g,b".
channel() { cut -d, -f"$2" <<<"$1"; }

# near A B: two colours differ by at most 3 in each channel.
near()
{
    local i d
    for i in 1 2 3; do
        d=$(($(channel "$1" $i) - $(channel "$2" $i)))
        [ ${d#-} -le 3 ] || return 1
    done
}

# red_pixels NAME GEOMETRY: how many pixels of the area are the first preset's red.
red_pixels() { colour_pixels "$1" "$2" '#ff3b30'; }
_has_red() { shot "$1" && [ "$(red_pixels "$1" "$2")" -ge "$3" ]; }
_lacks_red() { shot "$1" && [ "$(red_pixels "$1" "$2")" = 0 ]; }

# hotkey KEYS TOOL: the hotkey selects the tool, as the settings file shows.
hotkey()
{
    xdotool key --clearmodifiers "$1"
    wait_for_ini tool "$2"
}

# keys_logged: the key names the keyboard window received, in order.
keys_logged() { sed -n 's/.*keysym 0x[0-9a-f]*, \([^)]*\)).*/\1/p' "$WORK/keys.log" | tr '\n' ' '; }
_key_logged() { keys_logged | grep -qw "$1"; }

start_x 1024 768
start_compositor
start_windows
mkdir -p "$WORK/app"
printf '[General]\nfade_enabled=false\nwidth=4\n' >"$WORK/app/Vellimark_einstellungen.ini"
start_app
wait_for_toolbar start
shot blank
BLUE=$(pixel blank 500 400)
WHITE=$(pixel blank 500 650)

# --- The highlighter: 16 pixels wide, 40 % of the colour over the blue window,
# one shade where the stroke crosses itself.
hotkey ctrl+alt+m highlighter
xdotool mousemove 300 300 mousedown 1
for point in "420 300" "420 400" "360 400" "360 260"; do
    xdotool mousemove $point
done
xdotool mouseup 1
wait_until 5 _shot_lacks_pixel marked 330 300 "$BLUE" || fail "no highlighter stroke at (330, 300)"
MARK=$(pixel marked 330 300)
# Red over blue at 40 %: both still show.
[ "$(channel "$MARK" 1)" -ge 100 ] && [ "$(channel "$MARK" 3)" -ge 100 ] ||
    fail "highlighter colour $MARK over blue $BLUE is not a translucent red"
near "$(pixel marked 360 300)" "$MARK" || fail "the crossing is $(pixel marked 360 300), elsewhere $MARK"
near "$(pixel marked 330 306)" "$MARK" || fail "the stroke is narrower than 16 pixels"
expect_pixel marked 330 312 "$BLUE"

# --- The straight line: from press to release, whatever the path between.
hotkey ctrl+alt+g line
xdotool mousemove 300 520 mousedown 1 mousemove 400 700 mousemove 600 700 mousemove 700 520 mouseup 1
wait_for_pixel line 500 520 "$RED"
expect_pixel line 500 530 "$BLUE"
[ "$(pixel line 400 700)" = "$RED" ] && fail "the line follows the pointer's path"

# Shift held while drawing freehand draws a line too.
hotkey ctrl+alt+f freehand
xdotool keydown shift mousemove 300 600 mousedown 1 mousemove 500 650 mousemove 700 600 mouseup 1 keyup shift
wait_for_pixel shift_line 500 600 "$RED"
[ "$(pixel shift_line 500 650)" = "$RED" ] && fail "Shift with freehand follows the pointer's path"

# --- Redo after undo; not after a new shape.
xdotool key --clearmodifiers ctrl+alt+z
wait_for_pixel undone 500 600 "$WHITE"
xdotool key --clearmodifiers ctrl+alt+y
wait_for_pixel redone 500 600 "$RED"
xdotool key --clearmodifiers ctrl+alt+z
wait_for_pixel undone_again 500 600 "$WHITE"
drag 800 640 900 680 2 # a new freehand stroke, off the blue window
wait_for_pixel new_shape 850 660 "$RED"
xdotool key --clearmodifiers ctrl+alt+y # nothing to redo
xdotool key --clearmodifiers ctrl+alt+z # takes the new stroke: the redo has been handled
wait_until 5 _shot_lacks_pixel after_redo 850 660 "$RED" || fail "undo after a new shape did nothing"
expect_pixel after_redo 500 600 "$WHITE"
expect_pixel after_redo 500 520 "$RED" # the line is still there

# --- Text: the keyboard window has the focus before and after; while the
# text is typed, the keys go to the overlay. (Without a window manager the
# overlay has the focus since it was shown.)
xdotool windowfocus --sync "$KEYLOG"
xdotool key x
wait_until 5 _key_logged x || fail "the keyboard window does not get keys: $(keys_logged)"
hotkey ctrl+alt+a text
xdotool mousemove 480 230 click 1
xdotool type --delay 20 'Grüße'
xdotool key Return
xdotool type --delay 20 'Hallo'
TEXT_AREA=260x90+470+220
wait_until 5 _has_red text "$TEXT_AREA" 80 || fail "no red text: $(red_pixels text "$TEXT_AREA") red pixels"
[ "$(red_pixels text 260x50+470+260)" -ge 40 ] || fail "no second line of text"
[ -n "$SHOTS" ] && cp "$WORK/text.png" "$SHOTS/tools.png"
xdotool key Escape
xdotool key y
wait_until 5 _key_logged y || fail "the keyboard did not come back after the text: $(keys_logged)"
case " $(keys_logged) " in
*" G "* | *" H "* | *" o "* | *" Return "*) fail "the keyboard window received the typed text: $(keys_logged)" ;;
esac
shot typed
[ "$(red_pixels typed "$TEXT_AREA")" -ge 80 ] || fail "the text went when it was finished"
xdotool key --clearmodifiers ctrl+alt+z
wait_until 5 _lacks_red untyped "$TEXT_AREA" || fail "undo left the text"

close_app
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
echo "tools: all checks passed"
