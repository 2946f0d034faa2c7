#!/usr/bin/env bash
# Builds and runs every test on every target that CMakePresets.json gives
# the role "test" (cmake/targets.cmake): the native suite, under the
# sanitizers, the Windows suites under Wine, the ARM suites under qemu, ...
# A target's "setup" script runs first (the arm64 Wine root for win-arm64);
# where it fails, that target's suite fails, saying why.
# Exits non-zero when any build or test fails.
#   bash scripts/test.sh           build and test
#   bash scripts/test.sh --list    the targets it would test, "test <preset>" a line
set -uo pipefail
cd "$(dirname "$0")/.."
# CMake reads the presets; on a fresh machine the setup installs it first.
[ "${1:-}" = --list ] || bash scripts/setup.sh || exit 1
presets=$(cmake -DROLE=test -P cmake/targets.cmake) || exit 1
if [ "${1:-}" = --list ]; then
    printf 'test %s\n' $presets
    exit 0
fi

failed=()
for preset in $presets; do
    echo "=== $preset"
    if ! setup=$(cmake -DPRESET="$preset" -P cmake/targets.cmake) || { [ -n "$setup" ] && ! bash "$setup"; }; then
        failed+=("$preset")
        continue
    fi
    if cmake --preset "$preset" >/dev/null &&
        cmake --build --preset "$preset" &&
        ctest --preset "$preset" --parallel "$(nproc)"; then
        :
    else
        failed+=("$preset")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED: ${failed[*]}" >&2
    exit 1
fi
echo "all tests passed on" $presets
