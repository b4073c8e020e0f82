#!/usr/bin/env bash
# What each global hotkey does to the real program: tool, colour slot, width and
# fade switch end up in the settings file; undo and clear change the screen; the
# mode switch changes the toolbar's border and stops drawing; the visibility switch
# unmaps the overlay while hotkeys still act; with NumLock on they all still work,
# and the quit hotkey ends the program with 0 and nothing printed.
source "$(dirname "$0")/lib.sh"

DARK=28,28,30
RED=255,59,48
GREEN=52,199,89
DESKTOP=254,254,254 # the white desktop behind the nearly clear backdrop

# press COMBINATION KEY VALUE: the hotkey makes the settings file hold the value.
press()
{
    xdotool key "$1"
    wait_for_ini "$2" "$3"
}

start_x 1280 800
start_compositor
start_desktop
start_app
shot start
locate_toolbar start

# --- Tools and colour slots, by the same path as a click.
press ctrl+alt+f tool freehand
press ctrl+alt+r tool rect
press ctrl+alt+k tool circle
press ctrl+alt+p tool arrow
press ctrl+alt+l tool laser
slot=1
for colour in '#ff3b30' '#ffcc00' '#34c759' '#4f8cff' '#ffffff'; do
    press "ctrl+alt+$slot" color "$colour"
    slot=$((slot + 1))
done

# --- The fade switch, back and forth.
press ctrl+alt+v fade_enabled false
press ctrl+alt+v fade_enabled true
press ctrl+alt+v fade_enabled false

# --- Undo removes the newer shape, clear removes all (fading is off, so they stay).
press ctrl+alt+r tool rect
press ctrl+alt+3 color '#34c759'
drag 100 300 400 450
drag 700 300 1000 450
wait_for_pixel two 850 300 "$GREEN"
expect_pixel two 250 300 "$GREEN"
xdotool key ctrl+alt+z
wait_for_pixel undone 850 300 "$DESKTOP"
expect_pixel undone 250 300 "$GREEN"
drag 700 500 1000 650
wait_for_pixel again 850 500 "$GREEN"
xdotool key ctrl+alt+x
wait_for_pixel cleared 250 300 "$DESKTOP"
expect_pixel cleared 850 500 "$DESKTOP"

# --- Width: up to 12 and no further, down to 2 and no further. The tool hotkey
# after each run of presses marks the point where all of them have been handled.
for _ in $(seq 10); do xdotool key ctrl+alt+plus; done
press ctrl+alt+f tool freehand
[ "$(ini_value width)" = 12 ] || fail "width $(ini_value width) after ten increases, expected 12"
for _ in $(seq 12); do xdotool key ctrl+alt+minus; done
press ctrl+alt+r tool rect
[ "$(ini_value width)" = 2 ] || fail "width $(ini_value width) after twelve decreases, expected 2"
press ctrl+alt+plus width 3

# --- Click-through mode: a faint 1-pixel border, and a drag draws nothing.
xdotool key ctrl+alt+d
wait_for_pixel through $((TOOLBAR_LEFT + 1)) "$BUTTON_Y" "$DARK"
case $(pixel through "$TOOLBAR_LEFT" "$BUTTON_Y") in
"$RED" | 255,255,255) fail "no faint border in click-through mode" ;;
esac
drag 100 300 400 450
sleep 0.3
shot through_drag
expect_pixel through_drag 250 300 255,255,255 # no shape, and no backdrop in this mode
xdotool key ctrl+alt+d
wait_for_pixel drawing $((TOOLBAR_LEFT + 2)) "$BUTTON_Y" "$RED"

# --- Hidden overlay: unmapped, and hotkeys still act.
[ "$(map_state)" = IsViewable ] || fail "overlay map state $(map_state) at start"
xdotool key ctrl+alt+o
wait_for_map_state IsUnMapped
press ctrl+alt+k tool circle
press ctrl+alt+2 color '#ffcc00'
xdotool key ctrl+alt+o
wait_for_map_state IsViewable
shot shown
expect_pixel shown $((TOOL_X[circle] - 20)) "$BUTTON_Y" 79,140,255

# --- NumLock on: tools, colours and quit still work.
xdotool key Num_Lock
press ctrl+alt+p tool arrow
press ctrl+alt+5 color '#ffffff'
press ctrl+alt+v fade_enabled true
xdotool key ctrl+alt+q
wait_exit 5
xdotool key Num_Lock
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after the quit hotkey"
[ -s "$WORK/app/stdout" ] && fail "unexpected output: $(cat "$WORK/app/stdout")"
echo "hotkey_effects: passed"
