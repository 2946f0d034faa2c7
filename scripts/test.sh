#!/usr/bin/env bash
# Runs every test on every target: the native suite, the native suite under
# AddressSanitizer with UndefinedBehaviorSanitizer, the concurrency tests
# under ThreadSanitizer, the 32- and 64-bit Windows suites under Wine, the
# 64-bit ARM Windows suite under arm64 Wine through qemu-aarch64
# (scripts/setup-wine-arm64.sh sets it up), the 64- and 32-bit ARM Linux
# suites under qemu-user and the 32-bit x86 Linux suite natively.
# Exits non-zero when any build or test fails.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1

presets=(native native-asan native-tsan win32 win64 win-arm64 linux-aarch64 linux-armhf linux-i686)
failed=()
for preset in "${presets[@]}"; do
    echo "=== $preset"
    # Where arm64 Wine cannot be set up, its suite fails, saying why.
    if [ "$preset" = win-arm64 ] && ! bash scripts/setup-wine-arm64.sh; then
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
echo "all tests passed on ${presets[*]}"
