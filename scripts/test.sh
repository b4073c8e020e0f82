#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal build
# and once with AddressSanitizer and UndefinedBehaviorSanitizer. Where the
# normal build takes Qt 5, a third build with Qt 6 runs the unit tests, makes
# the package, and runs the end-to-end tests of what differs under Qt 6; then
# scripts/debian13.sh runs the compositor tests in a Debian 13 system. Every
# build treats compiler warnings as errors.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/packages.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${QT6_BUILD_PACKAGES[@]}"

configure_and_build "$ROOT/build/test" -DVELLIMARK_WERROR=ON
(cd "$ROOT/build/test" && ctest --output-on-failure)

configure_and_build "$ROOT/build/sanitize" -DVELLIMARK_SANITIZE=ON -DVELLIMARK_WERROR=ON
(cd "$ROOT/build/sanitize" && ctest --output-on-failure)

if grep -q '^VELLIMARK_QT_MAJOR_IN_USE:INTERNAL=5$' "$ROOT/build/test/CMakeCache.txt"; then
    configure_and_build "$ROOT/build/qt6" -DVELLIMARK_QT_MAJOR=6 -DVELLIMARK_WERROR=ON
    # The end-to-end tests of what differs under Qt 6: the X connection through
    # the native interface, and a build without the layer shell.
    (cd "$ROOT/build/qt6" && ctest --output-on-failure \
        -R '^(tst_.*|package|e2e_(compositor|compositor_screen|instance|wayland_without_layer_shell))$')
fi

# The compositor tests once more in a Debian 13 system the script builds under
# build/debian13, with Qt 6: GNOME Shell 48, KWin 6.3 and sway 1.10.
bash "$ROOT/scripts/debian13.sh"
