#!/usr/bin/env bash
# Builds the Debian package with cpack from a built tree and checks it as a
# distribution would: its files and dependencies, the menu entry, icon and
# software-centre data as they land in an unpacked root, and lintian.
#   package.sh BUILD_DIR VERSION QT_MAJOR
set -euo pipefail
BUILD=$1
VERSION=$2
QT_MAJOR=$3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

APP_ID=org.vellimark.Vellimark
DEB="$WORK/out/vellimark_${VERSION}_$(dpkg --print-architecture).deb"

cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
[ -f "$DEB" ] || fail "no $(basename "$DEB") among: $(ls "$WORK/out")"

# The files a desktop and a distribution look for, all below /usr.
dpkg-deb --contents "$DEB" | awk '{ print $6 }' >"$WORK/files"
for file in \
    ./usr/bin/vellimark \
    ./usr/share/applications/$APP_ID.desktop \
    ./usr/share/icons/hicolor/scalable/apps/$APP_ID.svg \
    ./usr/share/metainfo/$APP_ID.metainfo.xml \
    ./usr/share/dbus-1/interfaces/$APP_ID.xml \
    ./usr/share/man/man1/vellimark.1.gz \
    ./usr/share/doc/vellimark/copyright \
    ./usr/share/doc/vellimark/changelog.gz \
    ./usr/share/gnome-shell/extensions/vellimark@vellimark.org/extension.js \
    ./usr/share/gnome-shell/extensions/vellimark@vellimark.org/metadata.json; do
    grep -qxF "$file" "$WORK/files" || fail "the package lacks $file"
done
if grep -v '^\./usr/' "$WORK/files" | grep -qvx '\./'; then
    fail "files outside /usr: $(grep -v '^\./usr/' "$WORK/files" | grep -vx '\./' | tr '\n' ' ')"
fi

# Dependencies: the libraries' packages found by dpkg-shlibdeps, and the font.
depends=$(dpkg-deb --field "$DEB" Depends)
for package in "libqt${QT_MAJOR}widgets${QT_MAJOR}" fonts-symbola; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done
recommends=$(dpkg-deb --field "$DEB" Recommends)
wayland_platform=qtwayland5
[ "$QT_MAJOR" = 6 ] && wayland_platform=qt6-wayland
[[ ", $recommends," == *", $wayland_platform"[\ ,]* ]] ||
    fail "Recommends lacks $wayland_platform: $recommends"

dpkg-deb --extract "$DEB" "$WORK/root"
ROOT=$WORK/root

# The menu entry starts the packaged binary and names an icon the package has.
entry=$ROOT/usr/share/applications/$APP_ID.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the menu entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = /usr/bin/vellimark ] || fail "the menu entry runs '$exec_line', not /usr/bin/vellimark"
[ -x "$ROOT$exec_line" ] || fail "the menu entry's $exec_line is not an executable in the package"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$ROOT/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "the menu entry's icon '$icon' is not in the package"

# The software-centre data: valid, launching the menu entry, and naming this
# version as the newest release.
metainfo=$ROOT/usr/share/metainfo/$APP_ID.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo file"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ -f "$ROOT/usr/share/applications/$launchable" ] ||
    fail "the metainfo file launches '$launchable', which the package lacks"
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$release" = "$VERSION" ] || fail "the newest release in the metainfo file is '$release', not $VERSION"
changelog_version=$(dpkg-parsechangelog -l "$ROOT/usr/share/doc/vellimark/changelog.gz" -S Version)
[ "$changelog_version" = "$VERSION" ] ||
    fail "the newest changelog entry is '$changelog_version', not $VERSION"

# lintian checks the rest: manual page, copyright, changelog, permissions, the
# binary. A warning that has a good reason goes, with the reason, into an
# overrides file installed as usr/share/lintian/overrides/vellimark.
lintian --fail-on error,warning --display-info "$DEB" || fail "lintian found errors or warnings"
echo "package $(basename "$DEB") passed"
