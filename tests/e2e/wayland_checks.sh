# Checks shared by the Wayland compositor tests. Source it after wayland.sh;
# the program runs over two outputs of 1920x1080 side by side, above a
# focused full-screen native window on the left (primary) output, with fading
# off, the rectangle tool and green ink, so that red stays the toolbar's, and
# with a panel's tray watcher on the session bus.
source "$(dirname "${BASH_SOURCE[0]}")/sni.sh"

GREEN=52,199,89
RED=255,59,48
DARK=28,28,30

# measure_toolbar NAME: where the toolbar's buttons lie from its edges, which
# move with it, as the screenshot shows them.
measure_toolbar()
{
    toolbar_box "$1"
    toolbar_buttons "$1"
    HANDLE_FROM_LEFT=$((HANDLE_X - TOOLBAR_LEFT))
    CIRCLE_FROM_LEFT=$((TOOL_X[circle] - TOOLBAR_LEFT))
    POWER_FROM_RIGHT=$((TOOLBAR_RIGHT - MODE_X))
    UNDO_FROM_RIGHT=$((TOOLBAR_RIGHT - UNDO_X))
    SETUP_FROM_RIGHT=$((TOOLBAR_RIGHT - SETUP_X))
    CLOSE_FROM_RIGHT=$((TOOLBAR_RIGHT - CLOSE_X))
}

# press_at X Y: the pointer goes there first, rests, then clicks, as a person
# would. Clicked at once after the motion, presses sometimes missed their
# surface on the nested compositors (a click-through press, a dialog's link).
press_at() { xdotool mousemove "$1" "$2" sleep 0.3 click 1; }

# expect_native_presses COUNT WHAT: the native window has logged COUNT presses
# in all, waiting up to 5 s for them (a busy machine delays its log). The
# window logs its input in order, so a stray press shows at the latest when
# the next expected one, or the key at the end of the checks, is logged.
_native_presses_reach() { [ "$(native_presses)" -ge "$1" ]; }
expect_native_presses()
{
    wait_until 5 _native_presses_reach "$1" || true
    [ "$(native_presses)" = "$1" ] || fail "$2: the native window saw $(native_presses) presses, expected $1"
}

# Covers both outputs: the toolbar at the top centre of the primary one, a
# rectangle drawn on each output, the first above the native window, which
# sees none of the presses. (Strokes across outputs are not tested here: the
# nested compositor keeps its pointer inside the output window it is in.)
check_overlay_on_two_outputs()
{
    wait_for_toolbar start
    measure_toolbar start
    [ "$TOOLBAR_TOP" = 16 ] || fail "toolbar top at $TOOLBAR_TOP, expected 16"
    local centre=$(((TOOLBAR_LEFT + TOOLBAR_RIGHT) / 2))
    ((centre >= 958 && centre <= 962)) || fail "toolbar centred at $centre, expected 960"

    drag 1500 300 1900 700
    drag 2500 200 2900 400
    wait_for_pixel drawn 1500 500 "$GREEN" 2900 300 "$GREEN"
    expect_pixel drawn 1900 500 "$GREEN"
    expect_pixel drawn 2500 300 "$GREEN"
    expect_pixel drawn 1700 500 254,254,254 # the backdrop over the native window
    expect_native_presses 0 "drawing mode"
}

# Click-through mode lets presses reach the native window, on and off the
# ink, which stays visible; the toolbar keeps working and takes its input
# area along when it is dragged; drawing works again after switching back.
check_clickthrough_to_native_window()
{
    press_at $((TOOLBAR_RIGHT - POWER_FROM_RIGHT)) "$BUTTON_Y"
    wait_for_mode through_mode through
    press_at 900 600
    expect_native_presses 1 "click-through mode, off the ink"
    press_at 1500 500
    expect_native_presses 2 "click-through mode, on the ink"
    shot through
    expect_pixel through 1500 500 "$GREEN"
    expect_pixel through 2500 300 "$GREEN"

    local old_left=$TOOLBAR_LEFT old_right=$TOOLBAR_RIGHT old_middle=$BUTTON_Y
    drag $((TOOLBAR_LEFT + HANDLE_FROM_LEFT)) "$BUTTON_Y" $((TOOLBAR_LEFT + HANDLE_FROM_LEFT)) $((BUTTON_Y + 400))
    wait_for_mode dragged through $((old_middle + 400))
    expect_native_presses 2 "dragging the toolbar by its handle"
    press_at $(((old_left + old_right) / 2)) "$old_middle"
    expect_native_presses 3 "click-through mode, the toolbar's old place"
    press_at $((old_right - POWER_FROM_RIGHT)) $((old_middle + 400))
    expect_native_presses 3 "the moved toolbar's click-through button"
    wait_for_mode drawing_again drawing $((old_middle + 400))

    press_at 900 100
    expect_native_presses 3 "drawing mode again"
    drag 300 700 600 900
    wait_for_pixel again 300 800 "$GREEN"
    toolbar_box again
}

# dialog_shown NAME: whether the screenshot shows the setup dialog's dark
# background, centred on the primary output; DIALOG_RIGHT and DIALOG_BOTTOM
# are its edges. The toolbar, whose background has the same colour, is left
# out (and found again: accepting the dialog puts it back at its home).
# Returns 2 for a screenshot without the toolbar: a frame of the nested
# compositor's output caught before it was drawn.
dialog_shown()
{
    local box
    _toolbar_box "$1" || return 2
    box=$(/usr/bin/convert "$WORK/$1.png" -fill black \
        -draw "rectangle $TOOLBAR_LEFT,$TOOLBAR_TOP $TOOLBAR_RIGHT,$TOOLBAR_BOTTOM" \
        +opaque '#1c1c1e' -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([1-9][0-9]*)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    ((BASH_REMATCH[1] > 200 && BASH_REMATCH[2] > 200)) || return 1
    local centre=$((BASH_REMATCH[3] + BASH_REMATCH[1] / 2))
    ((centre > 900 && centre < 1020)) || fail "dialog misplaced: $box"
    DIALOG_RIGHT=$((BASH_REMATCH[3] + BASH_REMATCH[1] - 1))
    DIALOG_BOTTOM=$((BASH_REMATCH[4] + BASH_REMATCH[2] - 1))
}

# wait_for_no_dialog NAME: takes screenshots until the dialog is gone (5 s).
_shot_lacks_dialog()
{
    local shown=0
    shot "$1" || return 1
    dialog_shown "$1" || shown=$?
    [ "$shown" = 1 ]
}
wait_for_no_dialog() { wait_until 5 _shot_lacks_dialog "$1"; }

# open_setup NAME: the toolbar's setup button opens the dialog above the overlay (5 s).
_shot_has_dialog() { shot "$1" && dialog_shown "$1"; }
open_setup()
{
    press_at $((TOOLBAR_RIGHT - SETUP_FROM_RIGHT)) "$BUTTON_Y"
    wait_until 5 _shot_has_dialog "$1" || fail "no setup dialog above the overlay"
}

# The setup dialog appears above the overlay, takes the pointer (its
# "Abbrechen" button, its mail link, which starts the mail program with the
# user's environment) and the keyboard: Escape closes it without a change,
# typing and Return apply a new width; afterwards the native window has the
# keyboard again.
check_setup_dialog()
{
    open_setup dialog
    press_at $((DIALOG_RIGHT - 100)) $((DIALOG_BOTTOM - 57))
    wait_for_no_dialog cancelled || fail "a click on Abbrechen did not close the setup dialog"

    open_setup dialog2
    press_at $((DIALOG_RIGHT - 162)) $((DIALOG_BOTTOM - 170))
    wait_for_file "$WORK/home/opened" 5 "the contact card's mail link opened nothing"
    grep -qx 'mailto:kontakt@vellimark.example' "$WORK/home/opened" || fail "the link opened $(head -n 1 "$WORK/home/opened")"
    ! grep -q '^QT_WAYLAND_SHELL_INTEGRATION=' "$WORK/home/opened" ||
        fail "the mail program was started with the overlay's shell integration"
    xdotool key Escape
    wait_for_no_dialog escaped || fail "Escape did not close the setup dialog"
    # The toolbar writes the settings file in order: once a tool chosen after
    # the dialog is in it, a width the dialog had set would be too.
    press_at $((TOOLBAR_LEFT + CIRCLE_FROM_LEFT)) "$BUTTON_Y"
    wait_for_ini tool circle
    [ -z "$(ini_value width)" ] || fail "the setup dialog changed the width"

    open_setup dialog3
    xdotool key Tab ctrl+a type 9
    xdotool key Return
    wait_for_ini width 9
    wait_for_no_dialog accepted || fail "Return did not close the setup dialog"

    # The native window has the keyboard again; it logs its input in order, so
    # every press that reached it before the key is in its log by now.
    xdotool key x
    wait_for_line "$WORK/native.log" '^key X' 3
    expect_native_presses 3 "after the checks"
}

# bus_as_user METHOD: calls a method of the program on the test user's bus;
# its answer is in $WORK/reply.
bus_as_user()
{
    as_user busctl --user call org.vellimark.Vellimark /org/vellimark/Vellimark \
        org.vellimark.Vellimark "$1" >"$WORK/reply" 2>&1 || fail "$1: $(cat "$WORK/reply")"
}

# file_pixel FILE X Y: "r,g,b,a" of a pixel of a picture file.
file_pixel()
{
    /usr/bin/convert "$1" -crop "1x1+$2+$3" -depth 8 \
        -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)],%[fx:int(255*a+.5)]' info:
}

# The blackboard covers both outputs under the ink and goes again; a saved
# picture holds the annotations of both outputs on a transparent background,
# and the program says once that the desktop is not in it.
check_board_and_picture()
{
    local board=30,30,30 saved size
    bus_as_user ToggleBlackboard
    wait_for_pixel board 1700 500 "$board" 2700 700 "$board" 1500 500 "$GREEN" 2900 300 "$GREEN"
    bus_as_user ToggleBlackboard
    wait_for_pixel no_board 1700 500 254,254,254 # the native window behind the backdrop
    [ "$(pixel no_board 2700 700)" != "$board" ] || fail "the board stayed on the right output"
    bus_as_user SavePicture
    saved=$(sed -n 's/^s "\(.*\)"$/\1/p' "$WORK/reply")
    [[ $saved == "$WORK/home/Pictures/Vellimark/Vellimark_"*.png ]] || fail "SavePicture answered $(cat "$WORK/reply")"
    size=$(identify -format '%wx%h' "$saved") || fail "$saved is no picture"
    [ "$size" = 3840x1080 ] || fail "the picture is $size"
    [ "$(file_pixel "$saved" 1500 500)" = "$GREEN,255" ] || fail "no ink on the left output in the picture"
    [ "$(file_pixel "$saved" 2900 300)" = "$GREEN,255" ] || fail "no ink on the right output in the picture"
    [[ $(file_pixel "$saved" 1700 500) == *,0 ]] || fail "the picture is not clear beside the ink"
    grep -q "^Bild gespeichert: $saved\$" "$WORK/app/stdout" || fail "no line names $saved"
    [ "$(grep -c "^Hinweis: Auf diesem Desktop darf das Programm den Bildschirm nicht lesen" \
        "$WORK/app/stdout")" = 1 ] || fail "no notice that the desktop is left out"
}

# green_pixels NAME GEOMETRY: how many pixels of the area have the ink's green.
green_pixels() { colour_pixels "$1" "$2" '#34c759'; }
_shot_has_green() { shot "$1" && [ "$(green_pixels "$1" "$2")" -ge "$3" ]; }
_shot_lacks_green() { shot "$1" && [ "$(green_pixels "$1" "$2")" = 0 ]; }

# choose_text_tool: from the menu of every tool that a right click on a tool
# button opens below the toolbar; its eighth entry is the text tool.
TEXT_ENTRY_BELOW_TOOLBAR=176
choose_text_tool()
{
    xdotool mousemove $((TOOLBAR_LEFT + CIRCLE_FROM_LEFT)) "$BUTTON_Y" sleep 0.3 click 3 sleep 0.5
    press_at $((TOOLBAR_LEFT + CIRCLE_FROM_LEFT + 40)) $((TOOLBAR_BOTTOM + TEXT_ENTRY_BELOW_TOOLBAR))
    wait_for_ini tool text
}

# Texts typed over the focused native window: the overlay has the keyboard only
# while texts are typed, also from one to the next that a click elsewhere
# starts, and the native window has it again after Escape.
check_text_keyboard()
{
    local area=300x120+1190+690 next=300x60+1190+830
    choose_text_tool
    press_at 1200 700
    xdotool type --delay 30 'Hallo'
    wait_until 5 _shot_has_green text "$area" 60 || fail "no text typed over the native window"
    press_at 1200 840
    xdotool type --delay 30 'Welt'
    wait_until 5 _shot_has_green next_text "$next" 40 || fail "no text at the second click"
    xdotool key Escape
    # A compositor may take a moment to move the keyboard back.
    _native_gets_y() { xdotool key y && sleep 0.2 && grep -q '^key Y' "$WORK/native.log"; }
    wait_until 5 _native_gets_y || fail "the native window did not get the keyboard back"
    grep -E '^key (H|A|L|O|W|E|T)$' "$WORK/native.log" && fail "the native window received the typed text"
    expect_native_presses 3 "placing the text cursors"
    press_at $((TOOLBAR_RIGHT - UNDO_FROM_RIGHT)) "$BUTTON_Y"
    press_at $((TOOLBAR_RIGHT - UNDO_FROM_RIGHT)) "$BUTTON_Y"
    wait_until 5 _shot_lacks_green untyped "$area" || fail "undo left the text"
}

# Step markers, chosen over the bus: 1 and 2 by clicks, undo takes the 2,
# and the next click places a 2 again, the same pixels as the first 2. The
# setup dialog left the width at 9: discs 70 pixels across.
check_markers()
{
    as_user busctl --user call org.vellimark.Vellimark /org/vellimark/Vellimark \
        org.vellimark.Vellimark SelectTool s marker >"$WORK/reply" 2>&1 ||
        fail "SelectTool marker: $(cat "$WORK/reply")"
    wait_for_ini tool marker
    press_at 600 900
    wait_for_pixel marker_one 600 930 "$GREEN"
    press_at 800 900
    wait_for_pixel marker_two 800 930 "$GREEN"
    crop marker_two 600 900 45
    crop marker_two 800 900 45
    [ "$(differing marker_two-600-900 marker_two-800-900)" -gt 50 ] || fail "the markers 1 and 2 look alike"
    bus_as_user Undo
    wait_until 5 _shot_lacks_pixel marker_undone 800 930 "$GREEN" || fail "undo left the marker 2"
    press_at 1000 900
    wait_for_pixel marker_again 1000 930 "$GREEN"
    crop marker_again 1000 900 45
    [ "$(differing marker_two-800-900 marker_again-1000-900)" = 0 ] ||
        fail "the marker after undo is no 2"
    expect_native_presses 3 "placing markers"
}

# The tray icon: the item registered with the watcher, which was there before
# the program; its menu lists the tools, and a click on one chooses it.
check_tray_menu()
{
    SNI_AS=(as_user)
    wait_for_items 1
    take_item 1
    expect_entries Freihand Rechteck Kreis Pfeil Laserpointer Textmarker Linie Text Nummer Tafel "Bild speichern"
    click_entry Kreis
    wait_for_ini tool circle
}

_toolbar_at_home() { _shot_has_toolbar "$1" && [ "$TOOLBAR_TOP" = 16 ]; }

# All of the above, then the toolbar's close button ends the program with 0.
run_overlay_checks()
{
    start_native_window
    printf '[General]\nfade_enabled=false\ntool=rect\ncolor=#34c759\n' >"$WORK/app/Vellimark_einstellungen.ini"
    # What opens links: it notes the address and the environment it got.
    printf '#!/bin/sh\n{ echo "$1"; env; } >"$HOME/opening" && mv "$HOME/opening" "$HOME/opened"\n' \
        >"$WORK/bin/xdg-open"
    chmod 755 "$WORK/bin/xdg-open"
    [ -n "${WL_BUS:-}" ] || start_user_bus
    user_env
    start_watcher "${USER_ENV[@]}" "$WORK/bin/sniwatcher"
    start_wl_app PATH="$WORK/bin:/usr/bin:/bin"
    check_overlay_on_two_outputs
    check_board_and_picture
    check_clickthrough_to_native_window
    check_setup_dialog
    # Accepting the dialog sent the toolbar home; a slow overlay may have
    # shown it there only after the dialog's last screenshot.
    wait_until 5 _toolbar_at_home home || fail "the toolbar did not come home: top at $TOOLBAR_TOP"
    check_text_keyboard
    check_markers
    check_tray_menu
    press_at $((TOOLBAR_RIGHT - CLOSE_FROM_RIGHT)) "$BUTTON_Y"
    wait_exit 15 # a sanitizer build checks for leaks as it ends
    [ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
}
