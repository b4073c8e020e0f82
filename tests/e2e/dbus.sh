#!/usr/bin/env bash
# The actions on the session bus, called with busctl and gdbus as a user would:
# each does what its hotkey does (the checks of actions.sh, triggered on the
# bus), bad arguments are refused and change nothing, introspection lists the
# methods, and Quit ends the program with 0 and nothing printed.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/actions.sh"
TRIGGER=bus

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
wait_for_toolbar start
locate_toolbar start

# --- Introspection names every method with its signature.
busctl --user introspect org.vellimark.Vellimark /org/vellimark/Vellimark >"$WORK/introspection" ||
    fail "introspection failed"
for method in "SelectTool *method *s" "SelectColorSlot *method *i" "Undo *method" "Clear *method" \
    "WidthIncrease *method" "WidthDecrease *method" "ToggleClickThrough *method" \
    "ToggleVisibility *method" "ToggleFade *method" "Quit *method"; do
    grep -q "^\.$method " "$WORK/introspection" || fail "introspection lacks $method"
done

check_action_effects

# --- The gdbus form of the same call.
gdbus call --session --dest org.vellimark.Vellimark --object-path /org/vellimark/Vellimark \
    --method org.vellimark.Vellimark.SelectTool arrow >"$WORK/reply" 2>&1 ||
    fail "gdbus call failed: $(cat "$WORK/reply")"
wait_for_ini tool arrow

# --- Bad arguments: an error, and the settings file keeps its values; the
# call after them marks the point where all of them have been handled.
refused SelectTool s pen "Unbekanntes Werkzeug"
refused SelectTool s Rect "Unbekanntes Werkzeug"
refused SelectColorSlot i 0 "Farbplatz 0"
refused SelectColorSlot i 6 "Farbplatz 6"
refused SelectTool i 2 "No such method"
act_until wider width 4
[ "$(ini_value tool)" = arrow ] || fail "tool $(ini_value tool) after refused calls"
[ "$(ini_value color)" = '#ffcc00' ] || fail "colour $(ini_value color) after refused calls"

check_quit
echo "dbus: passed"
