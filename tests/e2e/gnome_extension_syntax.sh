#!/usr/bin/env bash
# The two forms of the GNOME Shell extension as built: the legacy one parses
# as a script (gjs), the one for GNOME Shell 45 and later as an ES module
# (node), each with the shell versions of its form and the extension's UUID
# in its metadata. Skipped (77) without gjs or node.
# Usage: gnome_extension_syntax.sh LEGACY_FOLDER MODULE_FOLDER
set -euo pipefail
LEGACY=$1
MODULE=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for command in gjs node python3; do
    command -v "$command" >/dev/null || { echo "gnome_extension_syntax: skipped, $command is not installed"; exit 77; }
done

# gjs compiles the script without running it: the shell's imports are not needed.
gjs -c "const [, bytes] = imports.gi.GLib.file_get_contents('$LEGACY/extension.js');
        new Function(new TextDecoder().decode(bytes));" || fail "the legacy extension does not parse"
grep -q '^function init()' "$LEGACY/extension.js" || fail "the legacy extension has no init()"
! grep -qE '^(import|export) ' "$LEGACY/extension.js" || fail "the legacy extension uses module syntax"

cp "$MODULE/extension.js" "$WORK/extension.mjs"
node --check "$WORK/extension.mjs" || fail "the module extension does not parse"
grep -q '^export default class' "$MODULE/extension.js" || fail "the module extension exports no class"
! grep -q 'imports\.' "$MODULE/extension.js" || fail "the module extension uses the legacy imports"

# The module imports only what every shell from 45 to 50 offers; an
# installed shell of that form also resolves them: its libraries through gjs
# with mutter's, its own modules in its resources.
MODULE_IMPORTS="gi://Clutter gi://GLib gi://GObject gi://Gio gi://Meta gi://Shell
resource:///org/gnome/shell/extensions/extension.js resource:///org/gnome/shell/ui/main.js"
imports=$(sed -n "s/^import .* from '\([^']*\)';$/\1/p" "$MODULE/extension.js" | sort -u)
unknown=$(comm -23 <(echo "$imports") <(tr ' ' '\n' <<<"$MODULE_IMPORTS" | sort -u))
[ -z "$unknown" ] || fail "the module extension imports what not every shell from 45 offers: $unknown"
shell_major=$(gnome-shell --version 2>/dev/null | sed -n 's/^GNOME Shell \([0-9]*\)\..*/\1/p')
if [ "${shell_major:-0}" -ge 45 ]; then
    typelibs=$(ls -d /usr/lib/*/mutter-* | head -n 1):/usr/lib/gnome-shell
    for library in $(sed -n 's|^gi://||p' <<<"$imports"); do
        echo "import Library from 'gi://$library';" >"$WORK/import.js"
        GI_TYPELIB_PATH=$typelibs gjs -m "$WORK/import.js" 2>/dev/null ||
            fail "GNOME Shell $shell_major has no $library library"
    done
    shell_resources=$(for library in /usr/lib/gnome-shell/libshell-*.so /usr/lib/*/gnome-shell/libshell-*.so; do
        [ ! -f "$library" ] || gresource list "$library"
    done)
    for module in $(sed -n 's|^resource://||p' <<<"$imports"); do
        grep -qx "$module" <<<"$shell_resources" || fail "GNOME Shell $shell_major has no $module"
    done
fi

metadata()
{
    python3 -c 'import json, sys; m = json.load(open(sys.argv[1])); print(m["uuid"], " ".join(m["shell-version"]))' "$1/metadata.json"
}
[ "$(metadata "$LEGACY")" = "vellimark@vellimark.org 43 44" ] || fail "legacy metadata: $(metadata "$LEGACY")"
[ "$(metadata "$MODULE")" = "vellimark@vellimark.org 45 46 47 48 49 50" ] || fail "module metadata: $(metadata "$MODULE")"
echo "gnome_extension_syntax: passed"
