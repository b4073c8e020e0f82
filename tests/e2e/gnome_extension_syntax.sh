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

metadata()
{
    python3 -c 'import json, sys; m = json.load(open(sys.argv[1])); print(m["uuid"], " ".join(m["shell-version"]))' "$1/metadata.json"
}
[ "$(metadata "$LEGACY")" = "vellimark@vellimark.org 43 44" ] || fail "legacy metadata: $(metadata "$LEGACY")"
[ "$(metadata "$MODULE")" = "vellimark@vellimark.org 45 46 47" ] || fail "module metadata: $(metadata "$MODULE")"
echo "gnome_extension_syntax: passed"
