#!/usr/bin/env bash
# Installs what is missing, builds Vellimark with Debian's hardening build
# flags, and makes the Debian package build/package/vellimark_<version>_<arch>.deb.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/packages.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_BUILD_PACKAGES[@]}"
eval "$(cd "$ROOT" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
configure_and_build "$ROOT/build/package" -DVELLIMARK_TESTS=OFF
rm -f "$ROOT"/build/package/vellimark_*.deb
(cd "$ROOT/build/package" && cpack >/dev/null)
echo "Built $(ls "$ROOT"/build/package/vellimark_*.deb)"
