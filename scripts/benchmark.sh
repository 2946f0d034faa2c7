#!/usr/bin/env bash
# Builds and runs the boost's speed check for one target that
# CMakePresets.json gives the role "benchmark" (cmake/targets.cmake): on x86
# the benchmark, measured on this machine (the Windows builds under Wine),
# on ARM the model of the built library's loops (llvm-mca,
# benchmarks/arm_model.py). Both are the build's kelvraHelper_run_benchmark.
#   bash scripts/benchmark.sh [PRESET [ROUNDS]]     PRESET native by default
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-native}
rounds=${2:-}
bash scripts/setup.sh
if ! grep -qx -- "$preset" <(cmake -DROLE=benchmark -P cmake/targets.cmake); then
    echo "benchmark.sh: no benchmark for \"$preset\"; the targets with one:" \
        $(cmake -DROLE=benchmark -P cmake/targets.cmake) >&2
    exit 2
fi
cmake --preset "$preset" -DKELVRA_BENCHMARK_ROUNDS="$rounds" >/dev/null
exec cmake --build --preset "$preset" --target kelvraHelper_run_benchmark
