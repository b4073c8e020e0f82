#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal build
# and once with AddressSanitizer and UndefinedBehaviorSanitizer. Both builds
# treat compiler warnings as errors.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/packages.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

configure_and_build "$ROOT/build/test" -DVELLIMARK_WERROR=ON
(cd "$ROOT/build/test" && ctest --output-on-failure)

configure_and_build "$ROOT/build/sanitize" -DVELLIMARK_SANITIZE=ON -DVELLIMARK_WERROR=ON
(cd "$ROOT/build/sanitize" && ctest --output-on-failure)
