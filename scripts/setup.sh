#!/usr/bin/env bash
# Installs what the build and the Wine runs need on Debian 12, as root, when missing, and
# fetches Google Benchmark's source (Debian's source package "benchmark") into the build's
# third-party folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVO_BUILD_DIR:-$root/build}

packages=(cmake make python3 mingw-w64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools
          wine wine32:i386 libwine-dev:i386 xvfb python3-xlib libboost1.81-dev googletest dpkg-dev)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
need_root() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: $1; run as root" >&2
        exit 1
    fi
}

if [ ${#missing[@]} -gt 0 ]; then
    need_root "missing packages: ${missing[*]}"
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Google Benchmark, cross-built by the build from Debian's source package of the
# configured suite (third_party/CMakeLists.txt).
benchmark_version=1.7.1
benchmark_dir="$build/third_party/benchmark-$benchmark_version"
if [ ! -f "$benchmark_dir/CMakeLists.txt" ]; then
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    src_list=/etc/apt/sources.list.d/tolvo-deb-src.sources
    if ! apt-get source --print-uris -q "benchmark=$benchmark_version-1" >/dev/null 2>&1; then
        need_root "Google Benchmark's source needs a deb-src entry for $suite"
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            "$suite" > "$src_list"
        apt-get update -q
    fi
    mkdir -p "$build/third_party"
    fetch=$(mktemp -d "$build/third_party/fetch.XXXXXX")
    (cd "$fetch" && apt-get source -q "benchmark=$benchmark_version-1")
    rm -rf "$benchmark_dir"
    mv "$fetch/benchmark-$benchmark_version" "$benchmark_dir"
    rm -rf "$fetch"
fi
