# The tray as a panel that speaks StatusNotifierItem sees it: the watcher
# (sniwatcher) on the session bus, the item that registers with it, and the
# item's menu, read and clicked over D-Bus (com.canonical.dbusmenu). Source
# it after lib.sh. SNI_AS is the command prefix of the bus calls: empty for
# this script's own bus, as_user for a compositor test's user.
SNI_AS=()

# start_watcher COMMAND...: the watcher, started by the command in the
# background, once it owns its name (WATCHER_PID); it logs the items in
# $WORK/watcher.out, afresh for each watcher.
_watcher_ready() { grep -qx ready "$WORK/watcher.out"; }
start_watcher()
{
    "$@" >"$WORK/watcher.out" 2>&1 &
    WATCHER_PID=$!
    PIDS+=($WATCHER_PID)
    wait_until 10 _watcher_ready || fail "the watcher did not start: $(cat "$WORK/watcher.out")"
}

# stop_watcher: ends the watcher, as a panel that quits, and waits for it to go.
stop_watcher()
{
    kill "$WATCHER_PID"
    wait "$WATCHER_PID" 2>/dev/null || true
}

# wait_for_items COUNT: waits until COUNT items have registered with the watcher (10 s).
_items_registered() { [ "$(grep -c '^item ' "$WORK/watcher.out")" = "$1" ]; }
wait_for_items()
{
    wait_until 10 _items_registered "$1" ||
        fail "$(grep -c '^item ' "$WORK/watcher.out") items registered, expected $1: $(cat "$WORK/watcher.out")"
}

# take_item NUMBER: ITEM, the bus name of the NUMBER-th registered item, and
# MENU, the path of its menu.
take_item()
{
    ITEM=$(sed -n 's/^item //p' "$WORK/watcher.out" | sed -n "$1p")
    "${SNI_AS[@]}" busctl --user get-property "$ITEM" /StatusNotifierItem org.kde.StatusNotifierItem Menu \
        >"$WORK/menu" || fail "the item has no menu"
    MENU=$(sed -n 's/^o "\(.*\)"$/\1/p' "$WORK/menu")
}

# menu_call METHOD ARGUMENT...: a call to the item's menu.
menu_call()
{
    "${SNI_AS[@]}" gdbus call --session --dest "$ITEM" --object-path "$MENU" \
        --method "com.canonical.dbusmenu.$1" -- "${@:2}"
}

# layout: the menu's entries as the panel gets them, after telling the menu it opens.
layout()
{
    menu_call AboutToShow 0 >/dev/null
    menu_call GetLayout 0 -1 '[]'
}

# entry LABEL: the properties of the entry with this label, with its id first.
entry()
{
    layout | grep -o "<([0-9]*, {[^}]*'label': <'$1'>[^}]*}" || fail "no menu entry '$1': $(layout)"
}

# click_entry LABEL: a click on the entry, as the panel reports it.
click_entry()
{
    local id
    id=$(entry "$1" | sed 's/^<(\([0-9]*\),.*/\1/')
    menu_call Event "$id" clicked '<0>' 0 >/dev/null || fail "the click on '$1' was refused"
}

# expect_ticked LABEL STATE: the entry's tick is STATE (0 or 1).
_ticked() { entry "$1" | grep -q "'toggle-state': <$2>"; }
expect_ticked() { _ticked "$1" "$2" || fail "'$1' shows $(entry "$1") instead of tick $2"; }

# expect_entries LABEL...: the menu, opened once, has an entry of each label.
expect_entries()
{
    local menu label
    menu=$(layout)
    for label in "$@"; do
        grep -q "'label': <'$label'>" <<<"$menu" || fail "no menu entry '$label': $menu"
    done
}
