#!/usr/bin/env bash
# Configures and builds the 32-bit suite into build/ (or $TOLVO_BUILD_DIR). With --with-64
# it builds the 64-bit tree into <build>/x64 at the same time, so that the suite keeps
# compiling cleanly for 64-bit Outlook; only the 32-bit tree is run and tested. With
# --only-64 it builds the 64-bit tree alone (once the 32-bit one is configured).
set -euo pipefail
# Builds start no new compile while the machine's load is above its core count, so that
# several builds on one machine share it instead of exhausting its memory.
jobs=$(nproc)
make_args=(-- -l"$jobs")
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVO_BUILD_DIR:-$root/build}
with_64=false
only_64=false
[ "${1:-}" = "--with-64" ] && with_64=true
[ "${1:-}" = "--only-64" ] && only_64=true

configure() {
    local dir=$1 toolchain=$2
    shift 2
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" "$@"
    fi
}

configure "$build" toolchain-i686-w64-mingw32.cmake
if ! $with_64 && ! $only_64; then
    cmake --build "$build" -j"$jobs" "${make_args[@]}"
    exit 0
fi

# The 64-bit tree reads Google Benchmark's source from the 32-bit build's folder, where
# scripts/setup.sh fetched it.
configure "$build/x64" toolchain-x86_64-w64-mingw32.cmake \
          -DTOLVO_BENCHMARK_SOURCE="$build/third_party/benchmark-1.7.1" >"$build/x64-configure.log"
# The 64-bit build with <jobs>: its output goes to a log, shown when it fails.
build_64() {
    local status=0
    cmake --build "$build/x64" -j"$1" "${make_args[@]}" >"$build/x64-build.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "build: the 64-bit tree failed to build ($build/x64-build.log):" >&2
        grep -E "error|Error" "$build/x64-build.log" | head -n 40 >&2 || true
    fi
    return "$status"
}
if $only_64; then
    build_64 "$jobs"
    exit $?
fi

# The two builds share the processors, so that they need no more memory together than one
# alone.
half=$(( (jobs + 1) / 2 ))
build_64 "$half" &
build_64_pid=$!
status_32=0
cmake --build "$build" -j"$half" "${make_args[@]}" || status_32=$?
status_64=0
wait "$build_64_pid" || status_64=$?
[ "$status_32" -eq 0 ] && [ "$status_64" -eq 0 ]
