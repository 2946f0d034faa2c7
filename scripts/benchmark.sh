#!/usr/bin/env bash
# Builds and runs the boost benchmark for one x86 target, the Windows ones
# under Wine, or the model of the boost's speed for an ARM target (llvm-mca
# on the built library's loops, benchmarks/arm_model.py):
#   bash scripts/benchmark.sh native|win32|win64|linux-i686 [ROUNDS]
#   bash scripts/benchmark.sh linux-aarch64|linux-armhf|win-arm64
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-native}
shift || true
bash scripts/setup.sh
cmake --preset "$preset" >/dev/null
case "$preset" in
linux-aarch64 | linux-armhf | win-arm64)
    exec cmake --build --preset "$preset" --target kelvraHelper_arm_model ;;
esac
cmake --build --preset "$preset" --target kelvraHelper_benchmark
case "$preset" in
win32 | win64)
    exec cmake/wine-run.sh "$preset" "build/$preset/wineprefix" "build/$preset/bin/kelvraHelper_benchmark.exe" "$@" ;;
*) exec "build/$preset/bin/kelvraHelper_benchmark" "$@" ;;
esac
