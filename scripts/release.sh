#!/usr/bin/env bash
# Builds the release of every target and writes its archives to dist/ (or the
# folder given), with SHA256SUMS over them:
#   kelvraHelper-<version>-win32.zip, -win64.zip, -linux-x86_64.tar.gz
#   and the same names with -debug: the debug files.
# The bytes depend only on the source: time stamps come from SOURCE_DATE_EPOCH
# when it is set, else from the commit time of HEAD, else 0.
#   bash scripts/release.sh [OUT_DIR]
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
bash scripts/setup.sh

out=$(realpath -m "${1:-dist}")
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 0)
fi
export SOURCE_DATE_EPOCH

rm -rf "$out"
mkdir -p "$out"
for target in native win32 win64; do
    build="$PWD/build/release-$target"
    echo "=== $target"
    rm -rf "$build"
    cmake --preset "$target" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRA_HELPER_BUILD_TESTS=OFF \
        -DKELVRA_HELPER_BUILD_EXAMPLES=OFF -DKELVRA_HELPER_BUILD_BENCHMARKS=OFF -DKELVRA_HELPER_INSTALL=ON >/dev/null
    cmake --build "$build"
    (cd "$build" && cpack -B "$build/release" >/dev/null)
    archives=("$build"/release/kelvraHelper-*.zip "$build"/release/kelvraHelper-*.tar.gz)
    # What the archive formats record of the packing itself (zip extra
    # fields, gzip header times) goes, with the entries' times set to the
    # build's time.
    strip-nondeterminism -T "$SOURCE_DATE_EPOCH" "${archives[@]}"
    cp "${archives[@]}" "$out"/
done
(cd "$out" && LC_ALL=C sha256sum kelvraHelper-* >SHA256SUMS)
echo "=== release in $out"
cat "$out/SHA256SUMS"
