#!/usr/bin/env bash
# Builds and runs the boost benchmark for one target, the Windows ones under
# Wine:
#   bash scripts/benchmark.sh native|win32|win64 [CALLS_PER_KERNEL_AND_ROW]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-native}
shift || true
bash scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target kelvraHelper_benchmark
case "$preset" in
win32 | win64)
    exec cmake/wine-run.sh "$preset" "build/$preset/wineprefix" "build/$preset/bin/kelvraHelper_benchmark.exe" "$@" ;;
*) exec "build/$preset/bin/kelvraHelper_benchmark" "$@" ;;
esac
