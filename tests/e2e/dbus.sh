#!/usr/bin/env bash
# The actions on the session bus, called with busctl and gdbus as a user would:
# each does what its hotkey does (the checks of actions.sh, triggered on the
# bus), bad arguments are refused and change nothing, introspection lists the
# methods and properties, the setters of the switches change only what
# differs, the properties follow hotkeys as well as calls and announce their
# changes, a setup dialog open meanwhile keeps what the bus changed, and Quit
# ends the program with 0 and nothing printed.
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

# property NAME: the property's value as busctl prints it ("b true", "s \"rect\"").
property() { busctl --user get-property "${OBJECT[@]}" "$1"; }
_property_is() { [ "$(property "$1")" = "$2" ]; }
wait_for_property()
{
    wait_until 5 _property_is "$1" "$2" || fail "property $1 is '$(property "$1")', expected '$2'"
}

# start_monitor: gdbus records every announcement of the program's object in
# $WORK/monitor, one line each; it is listening once a first change shows.
start_monitor()
{
    gdbus monitor --session --dest org.vellimark.Vellimark --object-path /org/vellimark/Vellimark \
        >"$WORK/monitor" 2>&1 &
    PIDS+=($!)
    wait_until 5 grep -q 'is owned by' "$WORK/monitor" || fail "gdbus monitor did not start"
    announced_since 0 >/dev/null
    flush_announcements 0
}

announcements() { grep 'PropertiesChanged' "$WORK/monitor" || true; }
# announced_since COUNT: the announcements after the first COUNT.
announced_since() { announcements | tail -n +$(($1 + 1)); }
announcement_count() { announcements | wc -l; }

# flush_announcements COUNT: selects a tool other than the current one and
# waits until its announcement follows the first COUNT; every announcement
# the program made before has arrived then.
_tool_announced() { announced_since "$1" | grep -q "'Tool': <'$2'>"; }
flush_announcements()
{
    local tool=freehand
    [ "$(property Tool)" != 's "freehand"' ] || tool=laser
    bus_call SelectTool s "$tool"
    wait_until 5 _tool_announced "$1" "$tool" || fail "no announcement of tool $tool: $(announced_since "$1")"
}

# set_twice METHOD VALUE PROPERTY COUNT: the setter called twice with the value
# leaves the property at it, announced COUNT times.
set_twice()
{
    local from
    from=$(announcement_count)
    bus_call "$1" b "$2"
    bus_call "$1" b "$2"
    flush_announcements "$from"
    [ "$(property "$3")" = "b $2" ] || fail "$1 $2 twice: $3 is $(property "$3")"
    local count
    count=$(announced_since "$from" | grep -c "'$3'" || true)
    [ "$count" = "$4" ] || fail "$1 $2 twice: $3 announced $count times, expected $4: $(announced_since "$from")"
}

_setup_dialog_shown() { xdotool search --onlyvisible --name 'Setup$' >/dev/null 2>&1; }

desktop_press_count() { grep -c '^ButtonPress' "$WORK/desktop.log" || true; }
_desktop_pressed() { [ "$(desktop_press_count)" -ge "$1" ]; }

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

# --- The setters and properties. Introspection shows them; fading is off,
# the overlay shown and in drawing mode, colour slot 2 and width 4 chosen.
for member in "SetClickThrough *method *b" "SetVisible *method *b" "SetFade *method *b" \
    'Tool *property *s *"arrow"' "ColorSlot *property *i *2" "Width *property *i *4" \
    "ClickThrough *property *b *false" "Visible *property *b *true" "Fade *property *b *false"; do
    busctl --user introspect "${OBJECT[@]}" | grep -q "^\.$member " || fail "introspection lacks $member"
done
start_monitor

# Click-through on twice: one change, and a click outside the toolbar reaches
# the desktop window. On again while on and off while off change nothing.
set_twice SetClickThrough true ClickThrough 1
wait_for_pixel set_through $((TOOLBAR_LEFT + 1)) "$BUTTON_Y" "$DARK"
presses=$(desktop_press_count)
click 900 600
wait_until 5 _desktop_pressed $((presses + 1)) || fail "a click in click-through mode did not pass"
set_twice SetClickThrough false ClickThrough 1
set_twice SetClickThrough false ClickThrough 0
wait_for_pixel set_drawing $((TOOLBAR_LEFT + 2)) "$BUTTON_Y" "$RED"

set_twice SetVisible false Visible 1
wait_for_map_state IsUnMapped
set_twice SetVisible true Visible 1
wait_for_map_state IsViewable
set_twice SetVisible true Visible 0

# Fading on twice: the second call writes nothing, so a value put into the
# file by hand in between stays while a later change reaches the file.
set_twice SetFade true Fade 1
wait_for_ini fade_enabled true
sed -i 's/^fade_enabled=true$/fade_enabled=by-hand/' "$APP_DIR/Vellimark_einstellungen.ini"
set_twice SetFade true Fade 0
act_until wider width 5
[ "$(ini_value fade_enabled)" = by-hand ] || fail "a second SetFade true wrote fade_enabled=$(ini_value fade_enabled)"
wait_for_property Width "i 5"

# The properties follow the hotkeys too, and announce it.
from=$(announcement_count)
xdotool key --clearmodifiers ctrl+alt+k
wait_for_property Tool 's "circle"'
wait_until 5 _tool_announced "$from" circle || fail "the hotkey's tool was not announced"
xdotool key --clearmodifiers ctrl+alt+4
wait_for_property ColorSlot "i 4"
xdotool key --clearmodifiers ctrl+alt+d
wait_for_property ClickThrough "b true"
xdotool key --clearmodifiers ctrl+alt+d
wait_for_property ClickThrough "b false"

# --- The setup dialog open while the width steps over the bus: Return keeps
# the steps, since the user left the width field alone.
click "$SETUP_X" "$BUTTON_Y"
wait_until 10 _setup_dialog_shown || fail "the setup dialog did not open"
bus_call WidthIncrease
bus_call WidthIncrease
wait_for_ini width 7
xdotool key Return
_setup_dialog_gone() { ! _setup_dialog_shown; }
wait_until 5 _setup_dialog_gone || fail "Return did not close the setup dialog"
bus_call SelectTool s rect
wait_for_ini tool rect
[ "$(ini_value width)" = 7 ] || fail "width $(ini_value width) after Return in the setup dialog, expected 7"

check_quit

# --- A colour of none of the presets, from the settings file: slot 0, until a
# preset is chosen.
sed -i 's/^color=.*/color=#123456/' "$APP_DIR/Vellimark_einstellungen.ini"
start_app
[ "$(property ColorSlot)" = "i 0" ] || fail "ColorSlot $(property ColorSlot) for a colour of no preset"
xdotool key --clearmodifiers ctrl+alt+3
wait_for_property ColorSlot "i 3"
bus_call Quit
wait_exit 5
echo "dbus: passed"
