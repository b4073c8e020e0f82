#!/usr/bin/env bash
# Builds the program with Qt 6 in a Debian 13 system and runs the compositor
# tests there: GNOME Shell 48 with the extension, KWin 6.3 and sway 1.10. The
# system is a root folder under build/debian13, made with mmdebstrap from the
# Debian archive this machine's apt takes its packages from, and made again
# when its package list changes. Needs root.
# Usage: debian13.sh [CTEST_OPTIONS...]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/packages.sh"

SYSTEM_DIR="$ROOT/build/debian13"
SYSTEM="$SYSTEM_DIR/root"
# The tests that run there: the unit tests, the extension's forms, and the
# end-to-end tests of the Wayland desktops.
TESTS='^(tst_.*|gnome_extension_syntax|e2e_(wayland_sway|wayland_kwin|wayland_outputs|kwin_hotkeys|sway_shortcuts|gnome|tray_sni))$'

# debian_mirror: the first Debian archive in this machine's apt sources (either
# format) that is not the security archive.
debian_mirror()
{
    local sources=() file mirror
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ ! -f "$file" ] || sources+=("$file")
    done
    mirror=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) print $i }
                  /^deb / { for (i = 2; i <= NF; i++) if ($i !~ /^\[/) { print $i; break } }' "${sources[@]}" |
        grep -v -- '-security' | head -n 1)
    [ -n "$mirror" ] || { echo "debian13: no Debian archive found in the apt sources" >&2; exit 1; }
    echo "$mirror"
}

# make_system: the root folder, unless one with this package list is there.
make_system()
{
    local wanted
    wanted=$(printf '%s\n' "${DEBIAN13_PACKAGES[@]}" | sort -u)
    if [ -d "$SYSTEM" ] && [ "$(cat "$SYSTEM_DIR/packages" 2>/dev/null)" = "$wanted" ]; then
        return
    fi
    local mirror started=$SECONDS
    mirror=$(debian_mirror)
    # Nothing is mounted in the folders when no test runs; should something be
    # left, its files stay.
    rm -rf --one-file-system "$SYSTEM" "$SYSTEM.new"
    mkdir -p "$SYSTEM_DIR"
    echo "Building a Debian 13 system in $SYSTEM"
    mmdebstrap --quiet --variant=apt --include="$(paste -sd, <<<"$wanted")" trixie "$SYSTEM.new" "$mirror"
    mv "$SYSTEM.new" "$SYSTEM"
    echo "$wanted" >"$SYSTEM_DIR/packages"
    echo "Debian 13 system built in $((SECONDS - started)) s ($(du -sh "$SYSTEM" | cut -f1))"
}

# in_system COMMAND...: runs a command as root in the system, in a mount
# namespace of its own, with the source folder at /src. The system's folder is
# a mount point of its own, so that namespaces made inside it (the compositor
# tests make theirs) can take their mounts private.
in_system()
{
    unshare -m --propagation private bash -euc '
        system=$1 source=$2
        shift 2
        mount --bind "$system" "$system"
        mount --rbind /dev "$system/dev"
        mount --rbind /sys "$system/sys"
        mount -t proc proc "$system/proc"
        mount -t tmpfs -o mode=1777 tmpfs "$system/tmp"
        mount -t tmpfs -o mode=755 tmpfs "$system/run"
        mkdir -p "$system/src"
        mount --bind "$source" "$system/src"
        exec chroot "$system" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
    ' in_system "$SYSTEM" "$ROOT" "$@"
}

ensure_packages mmdebstrap
make_system
started=$SECONDS
in_system bash -euc '
    cmake -S /src -B /src/build/debian13/build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLIMARK_WERROR=ON \
        -DVELLIMARK_QT_MAJOR=6 >/dev/null
    cmake --build /src/build/debian13/build -j "$(nproc)"
'
echo "Built in the Debian 13 system in $((SECONDS - started)) s"
in_system bash -euc 'cd /src/build/debian13/build && ctest --output-on-failure -R "$0" "$@"' "$TESTS" "$@"
