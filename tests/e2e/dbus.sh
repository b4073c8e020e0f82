#!/usr/bin/env bash
# The actions on the session bus, called with busctl and gdbus as a user would:
# each does what its hotkey does (settings file, screen, map state), bad
# arguments are refused and change nothing, introspection lists the methods,
# and Quit ends the program with 0 and nothing printed.
source "$(dirname "$0")/lib.sh"

DARK=28,28,30
RED=255,59,48
GREEN=52,199,89
DESKTOP=254,254,254 # the white desktop behind the nearly clear backdrop
OBJECT=(org.vellimark.Vellimark /org/vellimark/Vellimark org.vellimark.Vellimark)

# action METHOD [SIGNATURE ARGUMENT]: calls a method with busctl; it must succeed.
action()
{
    busctl --user call "${OBJECT[@]}" "$@" >"$WORK/reply" 2>&1 ||
        fail "busctl $* failed: $(cat "$WORK/reply")"
}

# refused METHOD SIGNATURE ARGUMENT ERROR: the call fails with the error's text.
refused()
{
    local method=$1 signature=$2 argument=$3 error=$4
    if busctl --user call "${OBJECT[@]}" "$method" "$signature" -- "$argument" >"$WORK/reply" 2>&1; then
        fail "$method $argument was accepted"
    fi
    grep -q "$error" "$WORK/reply" || fail "$method $argument: $(cat "$WORK/reply")"
}

start_x 1280 800
start_compositor
start_desktop
start_bus
start_app
shot start
locate_toolbar start

# --- Introspection names every method with its signature.
busctl --user introspect org.vellimark.Vellimark /org/vellimark/Vellimark >"$WORK/introspection" ||
    fail "introspection failed"
for method in "SelectTool *method *s" "SelectColorSlot *method *i" "Undo *method" "Clear *method" \
    "WidthIncrease *method" "WidthDecrease *method" "ToggleClickThrough *method" \
    "ToggleVisibility *method" "ToggleFade *method" "Quit *method"; do
    grep -q "^\.$method " "$WORK/introspection" || fail "introspection lacks $method"
done

# --- Tools and colour slots end up in the settings file.
for tool in circle arrow laser freehand rect; do
    action SelectTool s "$tool"
    wait_for_ini tool "$tool"
done
slot=1
for colour in '#ff3b30' '#ffcc00' '#34c759' '#4f8cff' '#ffffff'; do
    action SelectColorSlot i "$slot"
    wait_for_ini color "$colour"
    slot=$((slot + 1))
done

# --- The gdbus form of the same call.
gdbus call --session --dest org.vellimark.Vellimark --object-path /org/vellimark/Vellimark \
    --method org.vellimark.Vellimark.SelectTool circle >"$WORK/reply" 2>&1 ||
    fail "gdbus call failed: $(cat "$WORK/reply")"
wait_for_ini tool circle

# --- Bad arguments: an error, and the settings file keeps its values.
refused SelectTool s pen "Unbekanntes Werkzeug"
refused SelectTool s Rect "Unbekanntes Werkzeug"
refused SelectColorSlot i 0 "Farbplatz 0"
refused SelectColorSlot i 6 "Farbplatz 6"
refused SelectTool i 2 "No such method"
action WidthIncrease
wait_for_ini width 5
[ "$(ini_value tool)" = circle ] || fail "tool $(ini_value tool) after refused calls"
[ "$(ini_value color)" = '#ffffff' ] || fail "colour $(ini_value color) after refused calls"

# --- Width and fading.
action WidthDecrease
wait_for_ini width 4
action ToggleFade
wait_for_ini fade_enabled false
action ToggleFade
wait_for_ini fade_enabled true
action ToggleFade
wait_for_ini fade_enabled false

# --- Undo removes the newer shape, clear removes all.
action SelectTool s rect
action SelectColorSlot i 3
wait_for_ini color '#34c759'
drag 100 300 400 450
drag 700 300 1000 450
wait_for_pixel two 850 300 "$GREEN"
expect_pixel two 250 300 "$GREEN"
action Undo
wait_for_pixel undone 850 300 "$DESKTOP"
expect_pixel undone 250 300 "$GREEN"
action Clear
wait_for_pixel cleared 250 300 "$DESKTOP"

# --- Click-through mode: the faint border, and back.
action ToggleClickThrough
wait_for_pixel through $((TOOLBAR_LEFT + 1)) "$BUTTON_Y" "$DARK"
[ "$(pixel through "$TOOLBAR_LEFT" "$BUTTON_Y")" != "$RED" ] || fail "still the drawing-mode border"
action ToggleClickThrough
wait_for_pixel drawing $((TOOLBAR_LEFT + 2)) "$BUTTON_Y" "$RED"

# --- Hidden and shown again; calls act while hidden.
action ToggleVisibility
wait_for_map_state IsUnMapped
action SelectTool s arrow
wait_for_ini tool arrow
action ToggleVisibility
wait_for_map_state IsViewable

# --- Quit: the call is answered, the program ends with 0.
action Quit
wait_exit 5
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after Quit"
[ -s "$WORK/app/stdout" ] && fail "unexpected output: $(cat "$WORK/app/stdout")"
echo "dbus: passed"
