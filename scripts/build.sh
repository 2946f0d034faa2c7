#!/usr/bin/env bash
# Builds the library for Linux (x86-64, 64-bit ARM, 32-bit ARM and 32-bit
# x86) and for 32-bit, 64-bit and 64-bit ARM Windows, then runs the example
# host on a short generated stereo file with each build that has one (the
# Windows ones under Wine, the ARM ones under qemu-user): the first channel
# boosted to 150 %, the second silenced. The ARM64 Windows build has no C++
# runtime for the example; its tests run it under arm64 Wine
# (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

presets=(native win32 win64 linux-aarch64 linux-armhf linux-i686)
for preset in "${presets[@]}" win-arm64; do
    echo "=== building $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

for preset in "${presets[@]}"; do
    bin="$PWD/build/$preset/bin"
    run=()
    suffix=""
    case "$preset" in
    win32 | win64)
        run=("$PWD/cmake/wine-run.sh" "$preset" "$PWD/build/$preset/wineprefix")
        suffix=.exe
        ;;
    linux-aarch64)
        run=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
        ;;
    linux-armhf)
        run=(qemu-arm -L /usr/arm-linux-gnueabihf)
        ;;
    esac
    echo
    echo "=== example host, $preset build (build/$preset/bin/demo)"
    (
        cd "$bin/demo"
        "${run[@]}" "$bin/kelvraHelper_make_tone$suffix" tone.wav 2 0.5
        "${run[@]}" "$bin/kelvraHelper_host_example$suffix" tone.wav 150 0 boosted.wav
    )
done
