# Checks shared by the Wayland compositor tests. Source it after wayland.sh;
# the program runs over two outputs of 1920x1080 side by side, above a
# focused full-screen native window on the left (primary) output, with fading
# off, the rectangle tool and green ink, so that red stays the toolbar's.

GREEN=52,199,89
# From the toolbar's edges at 100 % zoom.
HANDLE_FROM_LEFT=21
POWER_FROM_RIGHT=156
SETUP_FROM_RIGHT=96
CLOSE_FROM_RIGHT=36

# box_of NAME COLOUR: "WIDTHxHEIGHT+X+Y" around every pixel of that colour.
box_of() { /usr/bin/convert "$WORK/$1.png" -fill black +opaque "$2" -format '%@' info: 2>/dev/null; }

# toolbar_box NAME: TB_LEFT, TB_TOP, TB_RIGHT, TB_BOTTOM and TB_MIDDLE from
# the red drawing-mode border in a screenshot.
toolbar_box()
{
    local box
    box=$(box_of "$1" '#ff3b30')
    [[ $box =~ ^([1-9][0-9]*)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no red toolbar border in $1: $box"
    TB_LEFT=${BASH_REMATCH[3]}
    TB_TOP=${BASH_REMATCH[4]}
    TB_RIGHT=$((TB_LEFT + BASH_REMATCH[1] - 1))
    TB_BOTTOM=$((TB_TOP + BASH_REMATCH[2] - 1))
    TB_MIDDLE=$(((TB_TOP + TB_BOTTOM) / 2))
}

# wait_for_toolbar NAME: takes screenshots until one shows the toolbar (15 s).
wait_for_toolbar()
{
    local i
    for ((i = 0; i < 30; i++)); do
        shot "$1"
        [[ $(box_of "$1" '#ff3b30') =~ ^[1-9][0-9]*x ]] 2>/dev/null && break
        sleep 0.5
    done
    toolbar_box "$1"
}

# press_at X Y: the pointer goes there first, then clicks, as a person would.
press_at() { xdotool mousemove "$1" "$2" sleep 0.3 click 1; sleep 0.4; }

# expect_native_presses COUNT WHAT: waits up to 5 s until the native window
# has logged COUNT presses in all (a busy machine delays its log); a stray
# press shows at the latest in the next check that expects one more.
expect_native_presses()
{
    local i
    for ((i = 0; i < 50; i++)); do
        [ "$(native_presses)" = "$1" ] && return
        sleep 0.1
    done
    fail "$2: the native window saw $(native_presses) presses, expected $1"
}

# Covers both outputs: the toolbar at the top centre of the primary one, a
# rectangle drawn on each output, the first above the native window, which
# sees none of the presses. (Strokes across outputs are not tested here: the
# nested compositor keeps its pointer inside the output window it is in.)
check_overlay_on_two_outputs()
{
    wait_for_toolbar start
    [ "$TB_TOP" = 16 ] || fail "toolbar top at $TB_TOP, expected 16"
    local centre=$(((TB_LEFT + TB_RIGHT) / 2))
    ((centre >= 958 && centre <= 962)) || fail "toolbar centred at $centre, expected 960"

    drag 1500 300 1900 700
    drag 2500 200 2900 400
    sleep 0.4
    shot drawn
    expect_pixel drawn 1500 500 "$GREEN"
    expect_pixel drawn 1900 500 "$GREEN"
    expect_pixel drawn 2500 300 "$GREEN"
    expect_pixel drawn 2900 300 "$GREEN"
    expect_pixel drawn 1700 500 254,254,254 # the backdrop over the native window
    expect_native_presses 0 "drawing mode"
}

# Click-through mode lets presses reach the native window, on and off the
# ink, which stays visible; the toolbar keeps working and takes its input
# area along when it is dragged; drawing works again after switching back.
check_clickthrough_to_native_window()
{
    press_at $((TB_RIGHT - POWER_FROM_RIGHT)) "$TB_MIDDLE"
    press_at 900 600
    expect_native_presses 1 "click-through mode, off the ink"
    press_at 1500 500
    expect_native_presses 2 "click-through mode, on the ink"
    shot through
    expect_pixel through 1500 500 "$GREEN"
    expect_pixel through 2500 300 "$GREEN"

    local old_left=$TB_LEFT old_right=$TB_RIGHT old_middle=$TB_MIDDLE
    drag $((TB_LEFT + HANDLE_FROM_LEFT)) "$TB_MIDDLE" $((TB_LEFT + HANDLE_FROM_LEFT)) $((TB_MIDDLE + 400))
    sleep 0.4
    expect_native_presses 2 "dragging the toolbar by its handle"
    press_at $(((old_left + old_right) / 2)) "$old_middle"
    expect_native_presses 3 "click-through mode, the toolbar's old place"
    press_at $((old_right - POWER_FROM_RIGHT)) $((old_middle + 400))
    expect_native_presses 3 "the moved toolbar's click-through button"

    press_at 900 100
    expect_native_presses 3 "drawing mode again"
    drag 300 700 600 900
    sleep 0.4
    shot again
    expect_pixel again 300 800 "$GREEN"
    toolbar_box again
}

# dialog_shown NAME: whether the screenshot shows the setup dialog's dark
# background, centred on the primary output; DIALOG_RIGHT and DIALOG_BOTTOM
# are its edges. The toolbar, whose background has the same colour, is left
# out (and found again: accepting the dialog puts it back at its home).
dialog_shown()
{
    local box
    toolbar_box "$1"
    box=$(/usr/bin/convert "$WORK/$1.png" -fill black -draw "rectangle $TB_LEFT,$TB_TOP $TB_RIGHT,$TB_BOTTOM" \
        +opaque '#1c1c1e' -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([1-9][0-9]*)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    local centre=$((BASH_REMATCH[3] + BASH_REMATCH[1] / 2))
    ((BASH_REMATCH[1] > 200 && BASH_REMATCH[2] > 200 && centre > 900 && centre < 1020)) ||
        fail "dialog misplaced: $box"
    DIALOG_RIGHT=$((BASH_REMATCH[3] + BASH_REMATCH[1] - 1))
    DIALOG_BOTTOM=$((BASH_REMATCH[4] + BASH_REMATCH[2] - 1))
}

# wait_for_no_dialog NAME: takes screenshots until the dialog is gone (5 s).
wait_for_no_dialog()
{
    local i
    for ((i = 0; i < 10; i++)); do
        shot "$1"
        dialog_shown "$1" || return 0
        sleep 0.5
    done
    return 1
}

open_setup()
{
    press_at $((TB_RIGHT - SETUP_FROM_RIGHT)) "$TB_MIDDLE"
    sleep 0.3
    shot "$1"
    dialog_shown "$1" || fail "no setup dialog above the overlay"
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
    [ -z "$(ini_value width)" ] || fail "the setup dialog changed the width"

    open_setup dialog3
    xdotool key Tab ctrl+a type 9
    xdotool key Return
    wait_for_ini width 9
    wait_for_no_dialog accepted || fail "Return did not close the setup dialog"

    xdotool key x
    wait_for_line "$WORK/native.log" '^key X' 3
}

# All of the above, then the toolbar's close button ends the program with 0.
run_overlay_checks()
{
    start_native_window
    printf '[General]\nfade_enabled=false\ntool=rect\ncolor=#34c759\n' >"$WORK/app/Vellimark_einstellungen.ini"
    # What opens links: it notes the address and the environment it got.
    printf '#!/bin/sh\n{ echo "$1"; env; } >"$HOME/opening" && mv "$HOME/opening" "$HOME/opened"\n' \
        >"$WORK/bin/xdg-open"
    chmod 755 "$WORK/bin/xdg-open"
    start_wl_app PATH="$WORK/bin:/usr/bin:/bin"
    check_overlay_on_two_outputs
    check_clickthrough_to_native_window
    check_setup_dialog
    # Accepting the dialog sent the toolbar home; a slow overlay may have
    # shown it there only after the dialog's last screenshot.
    wait_for_toolbar home
    press_at $((TB_RIGHT - CLOSE_FROM_RIGHT)) "$TB_MIDDLE"
    wait_exit 15 # a sanitizer build checks for leaks as it ends
    [ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
}
