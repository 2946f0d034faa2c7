#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, and only
# what is missing: CMake, Ninja and pkg-config, GoogleTest (built and as
# sources, for the cross builds), valgrind, mingw-w64 for 32- and 64-bit
# Windows (POSIX thread model), Wine with its 32- and 64-bit parts, the LLVM
# tools that make and test the MSVC-style import libraries, the cross
# compilers for 64-bit ARM, 32-bit ARM (armhf) and 32-bit x86 Linux with
# qemu-user to run the ARM programs, Debian's i386 C and C++ runtimes (with
# the C library's debug symbols, which valgrind needs) to run the i686 ones,
# strip-nondeterminism for the release archives, Python for the ARM speed
# model and the Python host, and Mono for the C# host.
set -euo pipefail

packages=(
    cmake ninja-build pkg-config g++ googletest libgtest-dev valgrind python3 mono-devel
    g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine32:i386 wine64 strip-nondeterminism
    clang-14 lld-14 llvm-14
    g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user
    g++-i686-linux-gnu libc6:i386 libstdc++6:i386 libgcc-s1:i386 libc6-dbg:i386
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
