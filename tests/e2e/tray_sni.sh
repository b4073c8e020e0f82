#!/usr/bin/env bash
# The tray icon as a StatusNotifierItem, the way KDE Plasma and most panels
# take it: with a session bus but no tray the program says nothing about one;
# with a watcher on the bus (sniwatcher) the item registers, and its menu, read
# and clicked over D-Bus as a panel does, shows the switches' ticks, selects a
# tool, switches fading off and quits with exit code 0. On Wayland the item
# registers just the same. A watcher that starts after the program, as a
# panel started later, gets the item, and so does one that takes the place of
# a watcher that quit, as a panel that restarts.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sni.sh"

# no_tray_output: nothing on standard output, and no word of a tray on standard error.
no_tray_output()
{
    [ ! -s "$WORK/app/stdout" ] || fail "the program printed: $(cat "$WORK/app/stdout")"
    ! grep -i 'tray' "$WORK/app/stderr" || fail "the program spoke of the tray on standard error"
}

# quit_from_restarted_watcher WHERE: the watcher quits and another takes its
# place; the item registers with it, and its menu quits the program.
quit_from_restarted_watcher()
{
    stop_watcher
    start_watcher "$E2E_TOOLS/sniwatcher"
    wait_for_items 1
    take_item 1
    click_entry Beenden
    wait_exit 10
    [ "$APP_RC" = 0 ] || fail "exit code $APP_RC after quitting $1 from the menu of a restarted watcher"
}

start_x 1280 800
start_compositor
start_desktop
start_bus

# --- A session bus without a tray: nothing said.
start_app
busctl --user call org.vellimark.Vellimark /org/vellimark/Vellimark org.vellimark.Vellimark Quit
wait_exit 10
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after Quit"
no_tray_output

# --- A panel's watcher on the bus: the item registers with its menu.
start_watcher "$E2E_TOOLS/sniwatcher"
start_app
wait_for_items 1
take_item 1

# The ticks show the switches as they are when the menu opens.
expect_ticked Klick-durch-Modus 0
expect_ticked 'Automatisch ausblenden' 1
busctl --user call org.vellimark.Vellimark /org/vellimark/Vellimark org.vellimark.Vellimark ToggleClickThrough
wait_until 10 _ticked Klick-durch-Modus 1 || expect_ticked Klick-durch-Modus 1

click_entry Kreis
wait_for_ini tool circle
expect_ticked Kreis 1
click_entry 'Automatisch ausblenden'
wait_for_ini fade_enabled false
click_entry Beenden
wait_exit 10
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after quitting from the tray menu"
no_tray_output

# --- On a Wayland compositor (weston, without X): the item registers too.
NO_X=(-u DISPLAY -u QT_QPA_PLATFORM)
env "${NO_X[@]}" -u WAYLAND_DISPLAY weston --backend=headless-backend.so --socket=wayland-e2e \
    --idle-time=0 >"$WORK/weston.log" 2>&1 &
PIDS+=($!)
wait_until 10 test -S "$XDG_RUNTIME_DIR/wayland-e2e" || fail "weston did not start"
launch_app "${NO_X[@]}" WAYLAND_DISPLAY=wayland-e2e
wait_for_ready
wait_for_items 2
take_item 2
click_entry Beenden
wait_exit 10
[ "$APP_RC" = 0 ] || fail "exit code $APP_RC after quitting from the tray menu on Wayland"
! grep -i 'tray' "$WORK/app/stderr" || fail "the program spoke of the tray on standard error"

# --- X11 without an XEmbed tray: a watcher that starts after the program,
# then one in the place of a watcher that quit, gets the item with its menu.
stop_watcher
start_app
start_watcher "$E2E_TOOLS/sniwatcher"
wait_for_items 1
take_item 1
expect_entries Kreis Beenden
quit_from_restarted_watcher "on X11"
no_tray_output

# --- On Wayland, the same.
stop_watcher
launch_app "${NO_X[@]}" WAYLAND_DISPLAY=wayland-e2e
wait_for_ready
start_watcher "$E2E_TOOLS/sniwatcher"
wait_for_items 1
quit_from_restarted_watcher "on Wayland"
echo "tray_sni: ok"
