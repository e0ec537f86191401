#!/usr/bin/env bash
# Builds the suite (the 64-bit tree too, built only) and runs every test of the 32-bit
# one under Wine. Does all set-up on a fresh Debian 12.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVO_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
"$root/scripts/build.sh" --with-64
. "$root/scripts/wine-session.sh"
wine_session_start "$build"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300 "$@"
