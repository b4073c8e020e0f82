#!/usr/bin/env bash
# On KWin's Wayland session the twenty-two combinations go to the desktop's
# shortcut service: Ctrl+Alt+K and Ctrl+Alt+R change the tool while a native
# Wayland window has the focus, and that window receives neither key; no
# Wayland notice is printed; the actions also work over the session bus, and
# the quit combination ends the program with 0.
source "$(dirname "$0")/wayland.sh"

start_kwin 1
expect_tool_keys_over_native_window
xdotool key ctrl+alt+3
wait_for_ini color '#34c759'
expect_keys_kept_from_native_window

as_user busctl --user call org.vellimark.Vellimark /org/vellimark/Vellimark org.vellimark.Vellimark \
    SelectTool s arrow >/dev/null || fail "the bus call failed"
wait_for_ini tool arrow
grep -q "Wayland-Desktop" "$WORK/app/stdout" && fail "Wayland notice on KWin: $(cat "$WORK/app/stdout")"

xdotool key ctrl+alt+q
wait_exit 10
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after the quit combination"
echo "kwin_hotkeys: passed ($(grep -c '^  ctrl' "$WORK/app/stdout" || true) combinations refused)"
