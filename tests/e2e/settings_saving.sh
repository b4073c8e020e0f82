#!/usr/bin/env bash
# Saving the settings file when others have a hand in it or the program is ended:
# a full disk and a read-only one leave the file exactly as it was and are named
# in the notice; a line added by hand and another copy's change survive the
# program's next write; a change followed at once by SIGTERM, SIGINT or SIGHUP is
# on disk when the program has ended with 0, and one followed by SIGKILL after a
# fraction of a second; a half-made new file of a run ended outright is gone at
# the next start. The small file system needs root; the rest runs without.

# The file system mounted here vanishes with the test: as root the script runs
# in a mount namespace of its own.
if [ "$(id -u)" = 0 ] && [ -z "${VELLIMARK_OWN_MOUNTS:-}" ]; then
    exec unshare --mount --propagation private env VELLIMARK_OWN_MOUNTS=1 bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"

NOTICE="Hinweis: Einstellungen konnten nicht"
OBJECT=(org.vellimark.Vellimark /org/vellimark/Vellimark org.vellimark.Vellimark)

settings() { echo "$APP_DIR/Vellimark_einstellungen.ini"; }

end_app()
{
    kill -TERM "$APP_PID"
    wait_exit 5
    [ "$APP_RC" = 0 ] || fail "exit code $APP_RC"
}

notices() { grep -c "^$NOTICE" "$WORK/app/stdout" || true; }
_notices_are() { [ "$(notices)" = "$1" ]; }

# expect_reason NUMBER REASON: the failed-write notice of that number names the reason.
expect_reason()
{
    grep "^$NOTICE" "$WORK/app/stdout" | sed -n "${1}p" | grep -qF "($2)" ||
        fail "notice $1 does not say '$2'"
}

# press_until KEYS CHECK...: presses a hotkey until the check passes, since a press
# that comes while the program takes its grabs again (after a keyboard mapping
# change, which xdotool may cause) is lost; for hotkeys that change nothing more
# when pressed again.
press_until()
{
    local keys=$1 attempt
    shift
    for attempt in 1 2 3 4 5; do
        xdotool key "$keys"
        wait_until 1 "$@" && return 0
    done
    return 1
}

# no_new_files_left: nothing but the settings file and the program's own files
# beside it.
no_new_files_left()
{
    ! ls -A "$APP_DIR" | grep -q '\.tmp$' || fail "left beside the file: $(ls -A "$APP_DIR")"
}

# select_tool NAME: the SelectTool call, made again while the program has not yet
# put its actions on the bus.
_select_tool() { busctl --user call "${OBJECT[@]}" SelectTool s "$1" >/dev/null 2>"$WORK/busctl.err"; }
select_tool() { wait_until 5 _select_tool "$1" || fail "SelectTool $1: $(cat "$WORK/busctl.err")"; }

start_x 1024 768
start_compositor

# --- A full disk: the new file cannot be written, the old one stays whole.
if [ "$(id -u)" = 0 ]; then
    APP_DIR="$WORK/small"
    mkdir "$APP_DIR"
    trap 'umount -l "$APP_DIR" 2>/dev/null || true; cleanup' EXIT
    mount -t tmpfs -o "size=$(($(stat -c %s "$APP_SOURCE") + 1024 * 1024)),mode=755" \
        vellimark-test "$APP_DIR"
    # Two bytes short of two pages: the change to freehand needs a third.
    notes=$(for i in $(seq 100 399); do printf 'note%s=written by hand\n' "$i"; done)
    tail='palette="#ff3b30,#ffcc00,#34c759,#4f8cff,#ffffff"\nradius=30\ntool=rect\nwidth=5\n'
    padding=$((8190 - $(printf "[General]\ncolor=#ff3b30\n%s\n$tail" "$notes" | wc -c) - 9))
    printf "[General]\ncolor=#ff3b30\n%s\npadding=%s\n$tail" "$notes" "$(head -c "$padding" /dev/zero | tr '\0' x)" >"$(settings)"
    [ "$(stat -c %s "$(settings)")" = 8190 ] || fail "the settings file is not 8190 bytes"
    cp "$(settings)" "$WORK/before.ini"
    start_app
    dd if=/dev/zero of="$APP_DIR/filler" bs=4096 2>/dev/null || true
    [ "$(df --output=avail "$APP_DIR" | tail -n 1 | tr -d ' ')" = 0 ] || fail "the disk is not full"

    press_until ctrl+alt+f _notices_are 1 || fail "$(notices) failed-write notices, expected 1"
    cmp -s "$(settings)" "$WORK/before.ini" ||
        fail "the settings file changed on the full disk: $(stat -c %s "$(settings)") bytes"
    expect_reason 1 "kein Platz auf dem Datenträger"
    no_new_files_left

    # Room again: the next change writes the one that failed as well.
    rm "$APP_DIR/filler"
    press_until ctrl+alt+2 _ini_is color '#ffcc00' || fail "color is '$(ini_value color)'"
    [ "$(ini_value tool)" = freehand ] || fail "the change of the failed write was lost: $(ini)"
    [ "$(grep -c '^note' "$(settings)")" = 300 ] || fail "lines were lost: $(ini)"
    [ "$(ini_value radius)" = 30 ] || fail "radius is '$(ini_value radius)'"

    # A read-only file system: a notice of its own, the file as it was.
    cp "$(settings)" "$WORK/before.ini"
    mount -o remount,ro "$APP_DIR"
    press_until ctrl+alt+r _notices_are 2 ||
        fail "$(notices) failed-write notices, expected 2; tool is '$(ini_value tool)'"
    cmp -s "$(settings)" "$WORK/before.ini" || fail "the settings file changed on a read-only disk"
    expect_reason 2 "das Dateisystem ist schreibgeschützt"
    end_app
    umount "$APP_DIR"
    APP_DIR="$WORK/app"
else
    echo "full disk: skipped, mounting needs root"
fi

# --- A line added by hand and a value changed by hand while the program runs.
mkdir -p "$APP_DIR"
printf '[General]\nwidth=5\n' >"$(settings)"
start_app
press_until ctrl+alt+p _ini_is tool arrow || fail "tool is '$(ini_value tool)', expected arrow"
printf 'radius=40\n' >>"$(settings)"
sed -i 's/^tool=arrow$/tool=laser/' "$(settings)"
press_until ctrl+alt+2 _ini_is color '#ffcc00' || fail "color is '$(ini_value color)'"
[ "$(ini_value radius)" = 40 ] || fail "the line added by hand was lost: $(ini)"
[ "$(ini_value tool)" = laser ] || fail "the tool set by hand was undone: $(ini)"
[ "$(ini_value width)" = 5 ] || fail "width is '$(ini_value width)'"
end_app

# --- Two copies on two displays share the file: neither undoes the other.
printf '[General]\nwidth=9\n' >"$(settings)"
FIRST_DISPLAY=$DISPLAY
start_app
FIRST_PID=$APP_PID
start_x 800 600
SECOND_DISPLAY=$DISPLAY
(cd "$APP_DIR" && exec ./vellimark >"$WORK/second.out" 2>&1) &
SECOND_PID=$!
PIDS+=($SECOND_PID)
timeout 10 xdotool search --sync --onlyvisible --classname vellimark >/dev/null ||
    fail "no overlay window of the second copy appeared"
# copy_changes DISPLAY KEYS KEY VALUE: a hotkey on that display's copy sets the key.
copy_changes()
{
    DISPLAY=$1 press_until "$2" _ini_is "$3" "$4" || fail "$3 is '$(ini_value "$3")', expected $4"
}
copy_changes "$FIRST_DISPLAY" ctrl+alt+p tool arrow
copy_changes "$SECOND_DISPLAY" ctrl+alt+3 color '#34c759'
[ "$(ini_value tool)" = arrow ] || fail "the first copy's tool was undone: $(ini)"
copy_changes "$FIRST_DISPLAY" ctrl+alt+l tool laser
[ "$(ini_value color)" = '#34c759' ] || fail "the second copy's colour was undone: $(ini)"
copy_changes "$SECOND_DISPLAY" ctrl+alt+4 color '#4f8cff'
[ "$(ini_value tool)" = laser ] || fail "the first copy's tool was undone: $(ini)"
[ "$(ini_value width)" = 9 ] || fail "width is '$(ini_value width)'"
for APP_PID in $SECOND_PID $FIRST_PID; do
    kill -TERM "$APP_PID"
    wait_exit 5
done
export DISPLAY=$FIRST_DISPLAY

# --- A change over the bus, then at once a signal: on disk, exit code 0.
start_bus
TOOLS=(circle arrow laser freehand rect)
change=0
for round in 1 2 3 4; do
    for signal in TERM INT HUP; do
        tool=${TOOLS[change++ % ${#TOOLS[@]}]}
        start_app
        select_tool "$tool"
        kill -"$signal" "$APP_PID"
        wait_exit 5
        [ "$APP_RC" = 0 ] || fail "SIG$signal, round $round: exit code $APP_RC"
        [ "$(ini_value tool)" = "$tool" ] ||
            fail "SIG$signal, round $round: tool is '$(ini_value tool)', expected $tool"
        no_new_files_left
    done
done

# --- SIGKILL a fraction of a second after the change: the change is on disk by
# then, and the kill leaves it there.
_tool_saved_within_half_a_second()
{
    local tries
    for tries in 1 2 3 4 5; do
        [ "$(ini_value tool)" = "$1" ] && return 0
        sleep 0.1
    done
    [ "$(ini_value tool)" = "$1" ]
}
for round in 1 2 3; do
    tool=${TOOLS[change++ % ${#TOOLS[@]}]}
    start_app
    select_tool "$tool"
    _tool_saved_within_half_a_second "$tool" ||
        fail "SIGKILL, round $round: tool still '$(ini_value tool)' half a second after the change"
    kill -KILL "$APP_PID"
    wait_exit 5 2>/dev/null # without the shell's word on the killed job
    [ "$(ini_value tool)" = "$tool" ] ||
        fail "SIGKILL, round $round: tool is '$(ini_value tool)', expected $tool"
done

# --- A run killed in the middle of a write left its new file; the next start
# removes it and nothing else.
printf '[General]\nto' >"$APP_DIR/.Vellimark_einstellungen.ini.k3j9x.tmp"
printf 'kept\n' >"$APP_DIR/.Vellimark_einstellungen.ini.notes"
start_app
no_new_files_left
[ -f "$APP_DIR/.Vellimark_einstellungen.ini.notes" ] || fail "another file beside it was removed"
end_app
echo "settings saving: ok"
