#!/usr/bin/env bash
# Builds the suite (the 64-bit tree too, built only) and runs every test of the 32-bit
# one under Wine. Does all set-up on a fresh Debian 12.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVO_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
. "$root/scripts/wine-session.sh"
wine_session_start "$build"

# The 64-bit tree is only compiled, never run: it builds beside the tests, at the lowest
# priority, on the processors they leave idle (most of a run waits on windows and other
# processes). Its output goes to a log, shown when it fails; a failure fails the run.
setsid -w nice -n 19 "$root/scripts/build.sh" --only-64 &
build_64=$!
trap 'kill -- -"$build_64" 2>/dev/null || true; wine_session_stop' EXIT

cd "$build"
status=0
# Tests share one display, so another program can take the foreground or the focus in the
# middle of a test that needs them: a test that fails is run once more, and its first
# failure stays in the output above the second result. A caller's own --repeat wins.
repeat=(--repeat until-pass:2)
for arg in "$@"; do
    case $arg in --repeat | --repeat=*) repeat=() ;; esac
done
ctest --output-on-failure -j"$(nproc)" --timeout 300 "${repeat[@]}" "$@" || status=$?
status_64=0
wait "$build_64" || status_64=$?
[ "$status" -eq 0 ] && [ "$status_64" -eq 0 ]
