#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, and only
# what is missing: CMake, Ninja and pkg-config, GoogleTest (built and as
# sources, for the cross builds), valgrind, mingw-w64 for 32- and 64-bit
# Windows (POSIX thread model), Wine with its 32- and 64-bit parts, and the
# LLVM tools that make and test the MSVC-style import libraries, and
# strip-nondeterminism for the release archives.
set -euo pipefail

packages=(
    cmake ninja-build pkg-config g++ googletest libgtest-dev valgrind
    g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine32:i386 wine64 strip-nondeterminism
    clang-14 lld-14 llvm-14
    g++-aarch64-linux-gnu qemu-user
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
