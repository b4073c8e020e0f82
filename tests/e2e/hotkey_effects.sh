#!/usr/bin/env bash
# What each global hotkey does to the real program (the checks of actions.sh,
# triggered by hotkeys); with NumLock on they all still work, and the quit
# hotkey ends the program with 0 and nothing printed.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/actions.sh"
TRIGGER=hotkey

start_x 1280 800
start_compositor
start_desktop
start_app
wait_for_toolbar start
locate_toolbar start

check_action_effects

# --- NumLock on: tools, colours and quit still work.
xdotool key Num_Lock
act_until arrow tool arrow
act_until slot5 color '#ffffff'
act_until fade fade_enabled true
check_quit
xdotool key Num_Lock
echo "hotkey_effects: passed"
