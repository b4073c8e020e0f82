#!/usr/bin/env bash
# The boards over a coloured window, drawing on them, and the picture of the
# screen: saved into ~/Pictures/Vellimark of a home of the test's own (the
# file, its size, the ink and the desktop in it, the line on standard
# output), a save into a folder that cannot be made (the reason, and the
# program goes on), and the copy on the clipboard; each of them also in a
# notification of the desktop's notification service, where the action of a
# saved picture's opens its folder.
source "$(dirname "$0")/lib.sh"

OBJECT=(org.vellimark.Vellimark /org/vellimark/Vellimark org.vellimark.Vellimark)
RED=255,59,48
WHITE=255,255,255
BLACK=30,30,30
BELOW='#3366cc'     # the window below the overlay
BEHIND=51,102,204  # that window in click-through mode, where no backdrop lies over it
PICTURES="$WORK/home/Pictures/Vellimark"

# noticed LINE: the notification service got a notification as printed in this line.
noticed() { grep -qxF -- "notice $1" "$WORK/notices"; }
# stdout_has TEXT: a line of the program's standard output holds the text.
stdout_has() { grep -qF -- "$1" "$WORK/app/stdout"; }
# saved_files: the pictures saved so far.
saved_files() { find "$PICTURES" -name 'Vellimark_*.png' 2>/dev/null | sort; }
# file_pixel FILE X Y: "r,g,b" of a pixel of a picture file.
file_pixel()
{
    /usr/bin/convert "$1" -crop "1x1+$2+$3" -depth 8 -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:
}
# expect_picture FILE X Y RGB [X Y RGB...]: the picture has the screen's size and these pixels.
expect_picture()
{
    local file=$1 size
    shift
    size=$(identify -format '%wx%h' "$file") || fail "$file is no picture"
    [ "$size" = "${SCREEN_W}x${SCREEN_H}" ] || fail "$file is $size, the screen ${SCREEN_W}x${SCREEN_H}"
    while [ $# -gt 0 ]; do
        [ "$(file_pixel "$file" "$1" "$2")" = "$3" ] ||
            fail "pixel ($1, $2) of $file is $(file_pixel "$file" "$1" "$2"), expected $3"
        shift 3
    done
}
# in_click_through_mode NAME: a screenshot lacks the toolbar's red border of drawing
# mode: in the toolbar's band at the top, the first preset is all the red there is.
in_click_through_mode()
{
    local box
    shot "$1" || return 1
    box=$(/usr/bin/convert "$WORK/$1.png" -crop "${SCREEN_W}x120+0+0" +repage \
        -fill black +opaque '#ff3b30' -format '%@' info:)
    [[ $box =~ ^([0-9]+)x ]] && [ "${BASH_REMATCH[1]}" -lt 100 ]
}

start_x 1280 800
start_compositor
start_bus
display -geometry "${SCREEN_W}x${SCREEN_H}+0+0" -size "${SCREEN_W}x${SCREEN_H}" "xc:$BELOW" &
PIDS+=($!)
timeout 10 xdotool search --sync --onlyvisible --class display >/dev/null ||
    fail "the coloured window did not appear"
"$E2E_TOOLS/notificationserver" >"$WORK/notices" 2>&1 &
PIDS+=($!)
wait_until 10 grep -qx ready "$WORK/notices" || fail "the notification service did not start"
# The desktop's opener of files and folders, as the toolkit finds it on the PATH.
mkdir -p "$WORK/home" "$WORK/app" "$WORK/bin"
printf '#!/bin/sh\necho "$*" >>"%s"\n' "$WORK/opened" >"$WORK/bin/xdg-open"
chmod +x "$WORK/bin/xdg-open"
printf '[General]\nfade_enabled=false\n' >"$WORK/app/Vellimark_einstellungen.ini"
start_app HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" PATH="$WORK/bin:$PATH"
wait_for_toolbar start

# --- Boards: over the window below, under the ink; the other key switches,
# the same key again goes back; they take clicks in click-through mode.
xdotool key ctrl+alt+d
wait_until 5 in_click_through_mode through || fail "no click-through mode"
xdotool key ctrl+alt+w
wait_for_pixel white 600 500 "$WHITE" 5 5 "$WHITE" 1279 799 "$WHITE"
drag 100 500 400 650
wait_for_pixel drawn 250 500 "$RED" 250 575 "$WHITE"
xdotool key ctrl+alt+b
wait_for_pixel black 600 500 "$BLACK" 250 500 "$RED" 1279 0 "$BLACK"
xdotool key ctrl+alt+b
wait_for_pixel transparent 600 500 "$BEHIND" 250 500 "$RED"
wait_until 5 in_click_through_mode after_board || fail "click-through mode did not come back after the board"

# --- Save on the bus: the path in the answer, the file with the window
# below and the ink, the line on standard output.
busctl --user call "${OBJECT[@]}" SavePicture >"$WORK/reply" 2>&1 || fail "SavePicture: $(cat "$WORK/reply")"
SAVED=$(sed -n 's/^s "\(.*\)"$/\1/p' "$WORK/reply")
[[ $SAVED == "$PICTURES"/Vellimark_????-??-??_??-??-??.png ]] || fail "SavePicture answered $(cat "$WORK/reply")"
[ -f "$SAVED" ] || fail "no file $SAVED"
expect_picture "$SAVED" 600 500 "$BEHIND" 250 500 "$RED"
stdout_has "Bild gespeichert: $SAVED" || fail "no line names $SAVED"
wait_until 5 noticed "Bild gespeichert|$SAVED|default,Ordner öffnen,open-folder,Ordner öffnen" ||
    fail "no notification of $SAVED: $(cat "$WORK/notices")"
wait_until 5 grep -q "$PICTURES\$" "$WORK/opened" || fail "the action opened $(cat "$WORK/opened" 2>&1)"

# --- Save by the hotkey with the whiteboard shown: another name, the board in it.
xdotool key ctrl+alt+w
wait_for_pixel white_again 600 500 "$WHITE"
xdotool key ctrl+alt+s
wait_until 10 sh -c "[ \$(find '$PICTURES' -name 'Vellimark_*.png' | wc -l) = 2 ]" ||
    fail "the hotkey saved no second picture: $(saved_files)"
SECOND=$(saved_files | grep -vxF "$SAVED")
wait_until 5 stdout_has "Bild gespeichert: $SECOND" || fail "no line names $SECOND"
expect_picture "$SECOND" 600 500 "$WHITE" 250 500 "$RED"

# --- Copy: the clipboard offers the same picture as image/png.
xdotool key ctrl+alt+c
wait_until 5 stdout_has "Bild in die Zwischenablage kopiert." || fail "no copy reported"
wait_until 5 noticed "Bild kopiert|Das Bild liegt in der Zwischenablage.|" ||
    fail "no notification of the copy: $(cat "$WORK/notices")"
xclip -selection clipboard -t TARGETS -o >"$WORK/targets" || fail "the clipboard has no owner"
grep -qx image/png "$WORK/targets" || fail "the clipboard offers $(paste -sd ' ' "$WORK/targets")"
xclip -selection clipboard -t image/png -o >"$WORK/copied.png" || fail "no image/png on the clipboard"
expect_picture "$WORK/copied.png" 600 500 "$WHITE" 250 500 "$RED"
xdotool key ctrl+alt+w
wait_for_pixel board_off 600 500 "$BEHIND"

# --- A pictures folder under a file: the reason on standard output and in
# the bus's error, and the program goes on.
touch "$WORK/home/blocked"
mkdir -p "$WORK/home/.config"
echo 'XDG_PICTURES_DIR="$HOME/blocked/Bilder"' >"$WORK/home/.config/user-dirs.dirs"
if busctl --user call "${OBJECT[@]}" SavePicture >"$WORK/reply" 2>&1; then
    fail "a save under a file succeeded: $(cat "$WORK/reply")"
fi
grep -q "Bild konnte nicht in '$WORK/home/blocked/Bilder/Vellimark' gespeichert werden" "$WORK/reply" ||
    fail "the error says: $(cat "$WORK/reply")"
stdout_has "Hinweis: Bild konnte nicht in '$WORK/home/blocked/Bilder/Vellimark' gespeichert werden (ein Teil des Pfades ist eine Datei, kein Ordner)." ||
    fail "no notice of the failed save"
wait_until 5 noticed "Bild nicht gespeichert|Bild konnte nicht in '$WORK/home/blocked/Bilder/Vellimark' gespeichert werden (ein Teil des Pfades ist eine Datei, kein Ordner)|" ||
    fail "no notification of the failed save: $(cat "$WORK/notices")"
app_ended && fail "the program ended after a failed save"
rm "$WORK/home/.config/user-dirs.dirs"
xdotool key ctrl+alt+b
wait_for_pixel still_running 600 500 "$BLACK" 250 500 "$RED"

close_app
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
echo "pictures: passed"
