#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vellimark. Without a display it
# runs a short scripted drawing in a virtual X server and saves a screenshot.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/packages.sh"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    ensure_packages "${BUILD_PACKAGES[@]}"
else
    ensure_packages "${BUILD_PACKAGES[@]}" "${VIRTUAL_DISPLAY_PACKAGES[@]}"
fi
configure_and_build "$ROOT/build/release" -DVELLIMARK_TESTS=OFF
BINARY="$ROOT/build/release/src/vellimark"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$BINARY"
fi
echo "No display found: running Vellimark in a virtual X server with a compositor."
exec bash "$ROOT/scripts/demo.sh" "$BINARY" "$ROOT/build/vellimark-demo.png"
