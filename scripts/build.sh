#!/usr/bin/env bash
# Builds the library for every target that CMakePresets.json gives the role
# "release" (cmake/targets.cmake), then runs the demo of each that has the
# role "demo": the example host on a short generated stereo tone, the first
# channel boosted to 150 %, the second silenced (the kelvraHelper_demo
# target; cross builds run it through their emulator, Wine or qemu-user, as
# their tests do).
#   bash scripts/build.sh           build and run the demos
#   bash scripts/build.sh --list    what it would do, "release|demo <preset>" a line
set -euo pipefail
cd "$(dirname "$0")/.."
# CMake reads the presets; on a fresh machine the setup installs it first.
[ "${1:-}" = --list ] || bash scripts/setup.sh
builds=$(cmake -DROLE=release -P cmake/targets.cmake)
demos=$(cmake -DROLE=demo -P cmake/targets.cmake)
if [ "${1:-}" = --list ]; then
    printf 'release %s\n' $builds
    printf 'demo %s\n' $demos
    exit 0
fi

for preset in $builds; do
    echo "=== building $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done
for preset in $demos; do
    echo
    echo "=== example host, $preset build (build/$preset/bin/demo)"
    cmake --build --preset "$preset" --target kelvraHelper_demo
done
