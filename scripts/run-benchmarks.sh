#!/usr/bin/env bash
# Builds the suite and runs every benchmark program (build/benchmarks/*.exe) under Wine,
# printing their figures. Arguments go to every program (--benchmark_filter=Load).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVO_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
. "$root/scripts/wine-session.sh"
wine_session_start "$build"
# The benchmarks create the servers by ProgID: register them first, as the tests do.
(cd "$build" && ctest -R '^register\.' --output-on-failure >/dev/null)
status=0
for program in "$build"/benchmarks/*.exe; do
    [ -e "$program" ] || continue
    echo "== $(basename "$program" .exe)"
    "$build/tools/wine-run" "$program" "$@" || status=1
done
exit $status
