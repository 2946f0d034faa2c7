#!/usr/bin/env bash
# Builds and runs the boost benchmark for one target:
#   bash scripts/benchmark.sh native [CALLS_PER_KERNEL_AND_ROW]
#   bash scripts/benchmark.sh win32  [CALLS_PER_KERNEL_AND_ROW]   (under Wine)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-native}
shift || true
bash scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target kelvraHelper_benchmark
case "$preset" in
win32) exec cmake/wine-run.sh "build/$preset/wineprefix" "build/$preset/bin/kelvraHelper_benchmark.exe" "$@" ;;
*) exec "build/$preset/bin/kelvraHelper_benchmark" "$@" ;;
esac
