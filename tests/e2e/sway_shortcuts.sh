#!/usr/bin/env bash
# On sway the actions are bound to the desktop's own shortcuts through the
# session bus, as the README shows: Ctrl+Alt+K (gdbus) and Ctrl+Alt+R
# (busctl) change the tool while a native Wayland window has the focus. The
# program prints its one Wayland notice at start.
source "$(dirname "$0")/wayland.sh"

OBJECT="org.vellimark.Vellimark /org/vellimark/Vellimark org.vellimark.Vellimark"

start_user_bus

start_sway 1
as_user swaymsg -q "bindsym Ctrl+Alt+r exec busctl --user call $OBJECT SelectTool s rect" ||
    fail "sway refused the busctl binding"
as_user swaymsg -q "bindsym Ctrl+Alt+k exec gdbus call --session --dest org.vellimark.Vellimark \
--object-path /org/vellimark/Vellimark --method org.vellimark.Vellimark.SelectTool circle" ||
    fail "sway refused the gdbus binding"
expect_tool_keys_over_native_window
expect_keys_kept_from_native_window

[ "$(grep -c '^Hinweis: ' "$WORK/app/stdout")" = 1 ] && grep -q "^Hinweis: .*Wayland-Desktop.*X11-Fenster" "$WORK/app/stdout" ||
    fail "expected the one Wayland notice, got: $(cat "$WORK/app/stdout")"

as_user busctl --user call $OBJECT Quit >/dev/null || fail "Quit failed"
wait_exit 10
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after Quit"
echo "sway_shortcuts: passed"
