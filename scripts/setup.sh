#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, and only
# what is missing: CMake and Ninja, the GoogleTest sources, Google Benchmark,
# valgrind, mingw-w64 for 32-bit Windows (POSIX thread model) and Wine with
# its 32-bit part.
set -euo pipefail

packages=(
    cmake ninja-build g++ googletest libbenchmark-dev valgrind
    g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
    wine wine32:i386
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
run_as_root=()
[ "$(id -u)" -eq 0 ] || run_as_root=(sudo)
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${run_as_root[@]}" dpkg --add-architecture i386
fi
"${run_as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${run_as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
