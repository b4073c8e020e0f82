#!/usr/bin/env bash
# Standard output on a pipe that nobody reads, flooded with notices by a
# script that asks over the bus for pictures that cannot be saved: the
# program answers every call, and later ones at once, and acts on its
# hotkeys. Once the pipe is read, each notice is there or counted among the
# lost ones, and the escape sequence in the pictures folder's name comes out
# escaped.
source "$(dirname "$0")/lib.sh"

OBJECT=(org.vellimark.Vellimark /org/vellimark/Vellimark org.vellimark.Vellimark)
FLOOD=5000
# Sets the terminal's title and clears its screen.
ESCAPE=$'\e]2;forged\a\e[2J'
SHOWN='\x1b]2;forged\x07\x1b[2J'

start_x 320 240
start_compositor
start_bus
# The pictures folder lies under a regular file: each save fails at once.
mkdir -p "$WORK/home/.config"
touch "$WORK/home/blocked"
printf 'XDG_PICTURES_DIR="$HOME/blocked/%s"\n' "$ESCAPE" >"$WORK/home/.config/user-dirs.dirs"

# This shell holds the pipe open for reading and writing, and reads nothing.
mkfifo "$WORK/stdout.pipe"
exec 7<>"$WORK/stdout.pipe"
APP_STDOUT="$WORK/stdout.pipe"
start_app HOME="$WORK/home"
unset APP_STDOUT

timeout 300 "$E2E_TOOLS/buscalls" SavePicture "$FLOOD" >"$WORK/calls" 2>&1 ||
    fail "the program stopped answering the saves: $(cat "$WORK/calls")"
[ "$(cat "$WORK/calls")" = "answered 0 refused $FLOOD" ] || fail "the saves: $(cat "$WORK/calls")"
timeout 10 busctl --user --timeout=5 call "${OBJECT[@]}" ToggleFade >"$WORK/reply" 2>&1 ||
    fail "a call after the flood was not answered: $(cat "$WORK/reply")"
wait_for_ini fade_enabled false
xdotool key --clearmodifiers ctrl+alt+v
wait_for_ini fade_enabled true

# --- The pipe is read: the notices that the pipe and the queue held, then
# how many were lost.
cat "$WORK/stdout.pipe" >"$WORK/stdout" 7>&- &
READER=$!
PIDS+=($READER)
_lost_said() { grep -q '^Hinweis: [0-9]* Meldungen\? gingen\? verloren' "$WORK/stdout"; }
wait_until 10 _lost_said || fail "no notice of lost lines: $(tail -n 3 "$WORK/stdout")"
busctl --user call "${OBJECT[@]}" Quit || fail "Quit was not answered"
wait_exit 10
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
exec 7>&-
wait "$READER"

! grep -q $'[\e\a]' "$WORK/stdout" || fail "a raw escape sequence reached standard output"
notice="Hinweis: Bild konnte nicht in '$WORK/home/blocked/$SHOWN/Vellimark' gespeichert werden ("
accounted=$(NOTICE=$notice awk '
    index($0, ENVIRON["NOTICE"]) == 1 { saves++; next }
    /^Hinweis: [0-9]+ Meldung(en)? ging(en)? verloren/ { lost += $2; next }
    { print "unexpected: " $0 > "/dev/stderr"; exit 1 }
    END { print saves "+" lost }' "$WORK/stdout") || fail "a line of another kind"
saves=${accounted%+*}
lost=${accounted#*+}
[ $((saves + lost)) = "$FLOOD" ] || fail "$saves notices and $lost lost, of $FLOOD"
[ "$lost" -gt 0 ] || fail "nothing was lost, so the pipe was read"
echo "notices: $saves printed, $lost lost and counted"
echo "notices: passed"
