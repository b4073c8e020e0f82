#!/usr/bin/env bash
# The program's own options answer without any display and end with 0:
# --version with its version, --help with a short usage.
source "$(dirname "$0")/lib.sh"

mkdir -p "$APP_DIR"
install_app "$APP_DIR/vellimark"
NO_DISPLAY=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$WORK/runtime")

version=$("${NO_DISPLAY[@]}" "$APP_DIR/vellimark" --version) || fail "--version ended with $?"
[ "$version" = "Vellimark 1.2.1" ] || fail "--version printed: $version"

"${NO_DISPLAY[@]}" "$APP_DIR/vellimark" --help >"$WORK/help" || fail "--help ended with $?"
for expected in '^Vellimark 1\.2\.1$' '^Aufruf: vellimark' 'Strg+Alt+F  *Freihand$' \
    'Strg+Alt+Z  *Rückgängig$' 'Strg+Alt+1 … 5  *Farbe 1 bis 5$' \
    "^Einstellungen: $APP_DIR/Vellimark_einstellungen.ini\$" '^D-Bus: org\.vellimark\.Vellimark$'; do
    grep -q -- "$expected" "$WORK/help" || fail "--help lacks /$expected/: $(cat "$WORK/help")"
done
[ ! -e "$APP_DIR/Vellimark_einstellungen.ini" ] || fail "--help wrote a settings file"

# Any other argument is the toolkit's: without a display the program still
# says that there is none.
rc=0
"${NO_DISPLAY[@]}" "$APP_DIR/vellimark" -title x >"$WORK/other" || rc=$?
[ "$rc" = 1 ] && grep -q '^Hinweis: Keine Anzeige gefunden' "$WORK/other" ||
    fail "another argument: exit code $rc, output $(cat "$WORK/other")"
echo "commandline: ok"
