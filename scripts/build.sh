#!/usr/bin/env bash
# Builds the library for Linux and for 32-bit Windows, then runs the example
# host on a short generated stereo file with both builds (the Windows one
# under Wine): the first channel boosted to 150 %, the second silenced.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

for preset in native win32; do
    echo "=== building $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

run_demo() {
    local preset=$1 suffix=$2
    shift 2
    local bin="$PWD/build/$preset/bin"
    echo
    echo "=== example host, $preset build (build/$preset/bin/demo)"
    (
        cd "$bin/demo"
        "$@" "$bin/kelvraHelper_make_tone$suffix" tone.wav 2 0.5
        "$@" "$bin/kelvraHelper_host_example$suffix" tone.wav 150 0 boosted.wav
    )
}
run_demo native ""
run_demo win32 .exe "$PWD/cmake/wine-run.sh" "$PWD/build/win32/wineprefix"
