# The actions that the hotkeys and the session bus both offer, in one table, and
# the checks of their effects that hotkey_effects.sh and dbus.sh share: tool,
# colour slot, width and fade switch end up in the settings file; undo, redo
# and clear change the screen, and undo after clear brings the shapes back; the mode switch changes the toolbar's border and
# stops drawing; the visibility switch unmaps the overlay while actions still
# act; quit ends the program with 0 and nothing printed.
# Source it after lib.sh; TRIGGER (hotkey or bus) says how act triggers them.

OBJECT=(org.vellimark.Vellimark /org/vellimark/Vellimark org.vellimark.Vellimark)

# Name, hotkey, and the method with its arguments on the session bus.
ACTION_TABLE='
freehand       ctrl+alt+f      SelectTool s freehand
rect           ctrl+alt+r      SelectTool s rect
circle         ctrl+alt+k      SelectTool s circle
arrow          ctrl+alt+p      SelectTool s arrow
laser          ctrl+alt+l      SelectTool s laser
slot1          ctrl+alt+1      SelectColorSlot i 1
slot2          ctrl+alt+2      SelectColorSlot i 2
slot3          ctrl+alt+3      SelectColorSlot i 3
slot4          ctrl+alt+4      SelectColorSlot i 4
slot5          ctrl+alt+5      SelectColorSlot i 5
undo           ctrl+alt+z      Undo
clear          ctrl+alt+x      Clear
wider          ctrl+alt+plus   WidthIncrease
thinner        ctrl+alt+minus  WidthDecrease
click_through  ctrl+alt+d      ToggleClickThrough
visibility     ctrl+alt+o      ToggleVisibility
fade           ctrl+alt+v      ToggleFade
quit           ctrl+alt+q      Quit
highlighter    ctrl+alt+m      SelectTool s highlighter
line           ctrl+alt+g      SelectTool s line
text           ctrl+alt+a      SelectTool s text
marker         ctrl+alt+n      SelectTool s marker
redo           ctrl+alt+y      Redo
'
declare -A HOTKEY BUS_CALL
while read -r name hotkey call; do
    [ -n "$name" ] || continue
    HOTKEY[$name]=$hotkey
    BUS_CALL[$name]=$call
done <<<"$ACTION_TABLE"

DARK=28,28,30
RED=255,59,48
GREEN=52,199,89
BLUE=79,140,255
DESKTOP=254,254,254 # the white desktop behind the nearly clear backdrop

# bus_call METHOD [SIGNATURE ARGUMENT]: calls a method with busctl; it must succeed.
bus_call()
{
    busctl --user call "${OBJECT[@]}" "$@" >"$WORK/reply" 2>&1 ||
        fail "busctl $* failed: $(cat "$WORK/reply")"
}

# act NAME: triggers the action by its hotkey or on the session bus.
act()
{
    case $TRIGGER in
    hotkey) xdotool key "${HOTKEY[$1]}" ;;
    bus) bus_call ${BUS_CALL[$1]} ;;
    *) fail "unknown trigger '$TRIGGER'" ;;
    esac
}

# act_until NAME KEY VALUE: the action makes the settings file hold the value.
act_until()
{
    act "$1"
    wait_for_ini "$2" "$3"
}

# check_action_effects: all but quit, from a fresh start (no settings file) with
# the toolbar located (locate_toolbar); ends with the circle tool, colour slot 2,
# width 3 and fading off.
check_action_effects()
{
    local tool slot colour

    # --- Tools and colour slots, by the same path as a click.
    for tool in freehand rect circle arrow laser highlighter line text marker; do
        act_until "$tool" tool "$tool"
    done
    slot=1
    for colour in '#ff3b30' '#ffcc00' '#34c759' '#4f8cff' '#ffffff'; do
        act_until "slot$slot" color "$colour"
        slot=$((slot + 1))
    done

    # --- The fade switch, back and forth.
    act_until fade fade_enabled false
    act_until fade fade_enabled true
    act_until fade fade_enabled false

    # --- Width: up to 12 and no further, down to 2 and no further. The tool
    # action after each run marks the point where all of the run has been handled.
    for _ in $(seq 10); do act wider; done
    act_until freehand tool freehand
    [ "$(ini_value width)" = 12 ] || fail "width $(ini_value width) after ten increases, expected 12"
    for _ in $(seq 12); do act thinner; done
    act_until rect tool rect
    [ "$(ini_value width)" = 2 ] || fail "width $(ini_value width) after twelve decreases, expected 2"
    act_until wider width 3

    # --- Undo removes the newer shape, clear removes all and undo brings them
    # back (fading is off, so they stay).
    act_until slot3 color '#34c759'
    drag 100 300 400 450
    drag 700 300 1000 450
    wait_for_pixel two 850 300 "$GREEN" 250 300 "$GREEN"
    act undo
    wait_for_pixel undone 850 300 "$DESKTOP"
    expect_pixel undone 250 300 "$GREEN"
    act redo
    wait_for_pixel redone 850 300 "$GREEN"
    act undo
    wait_for_pixel undone 850 300 "$DESKTOP"
    drag 700 500 1000 650
    wait_for_pixel again 850 500 "$GREEN"
    act clear
    wait_for_pixel cleared 250 300 "$DESKTOP"
    expect_pixel cleared 850 500 "$DESKTOP"
    act undo # brings back all that the clear took
    wait_for_pixel unclear 250 300 "$GREEN" 850 500 "$GREEN"
    act clear
    wait_for_pixel cleared_again 250 300 "$DESKTOP" 850 500 "$DESKTOP"

    # --- Click-through mode: a faint 1-pixel border, no backdrop, and a drag
    # draws nothing. A drag after switching back does draw: the program takes
    # pointer events in order, so by then the first drag's shape would show.
    act click_through
    wait_for_pixel through $((TOOLBAR_LEFT + 1)) "$BUTTON_Y" "$DARK"
    case $(pixel through "$TOOLBAR_LEFT" "$BUTTON_Y") in
    "$RED" | 255,255,255) fail "no faint border in click-through mode" ;;
    esac
    wait_for_pixel through 250 300 255,255,255
    drag 100 300 400 450
    act click_through
    wait_for_pixel drawing $((TOOLBAR_LEFT + 2)) "$BUTTON_Y" "$RED"
    drag 700 300 1000 450
    wait_for_pixel after_through 850 300 "$GREEN"
    expect_pixel after_through 250 300 "$DESKTOP" # no shape from the drag in click-through mode
    act undo
    wait_for_pixel undone_again 850 300 "$DESKTOP"

    # --- Hidden overlay: unmapped, and actions still act.
    [ "$(map_state)" = IsViewable ] || fail "overlay map state $(map_state) at start"
    act visibility
    wait_for_map_state IsUnMapped
    act_until circle tool circle
    act_until slot2 color '#ffcc00'
    act visibility
    wait_for_map_state IsViewable
    wait_for_pixel shown $((TOOL_X[circle] - 20)) "$BUTTON_Y" "$BLUE"
}

# check_quit: the quit action ends the program with 0, and it printed nothing.
check_quit()
{
    act quit
    wait_exit 5
    [ "$APP_RC" = 0 ] || fail "exit code $APP_RC after quit by $TRIGGER"
    [ -s "$WORK/app/stdout" ] && fail "unexpected output: $(cat "$WORK/app/stdout")"
    return 0
}
