#!/usr/bin/env bash
# Builds the release of every target that CMakePresets.json gives the role
# "release" (cmake/targets.cmake) and writes its archives to dist/ (or the
# folder given), with SHA256SUMS over them: kelvraHelper-<version>-<platform>
# .zip for Windows, .tar.gz for Linux (win32, win64, win-arm64, linux-x86_64,
# linux-aarch64, linux-armhf, linux-i686), and the same names with -debug:
# the debug files. Each target's build folder is kept as
# build/release-<preset>, its archives in its release/ folder.
# The bytes depend only on the source: time stamps come from SOURCE_DATE_EPOCH
# when it is set, else from the commit time of HEAD, else 0.
#   bash scripts/release.sh [OUT_DIR]
#   bash scripts/release.sh --list    the targets it would pack, "release <preset>" a line
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
# CMake reads the presets; on a fresh machine the setup installs it first.
[ "${1:-}" = --list ] || bash scripts/setup.sh
targets=$(cmake -DROLE=release -P cmake/targets.cmake)
if [ "${1:-}" = --list ]; then
    printf 'release %s\n' $targets
    exit 0
fi

out=$(realpath -m "${1:-dist}")
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 0)
fi
export SOURCE_DATE_EPOCH

# A tar archive records its entries' owners, which are whoever built it:
# pack CPack's tarball again, entries sorted by name, owned by 0:0, with the
# staged modes whatever the umask (extracting applies it), at the
# build's time, gzip without a time or name of its own.
normalise_tarball() {
    local archive=$1 unpacked
    unpacked=$(mktemp -d)
    tar -xzf "$archive" -C "$unpacked"
    (cd "$unpacked" && tar --sort=name --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX \
        --mtime="@$SOURCE_DATE_EPOCH" \
        --format=gnu -cf - -- *) | gzip -9n >"$archive"
    rm -rf "$unpacked"
}

rm -rf "$out"
mkdir -p "$out"
# Each target is built in a new folder of /tmp whose path has the same
# length in every run, whatever TMPDIR and the clone's folder are: the PDB of
# a Windows build holds the build folder's path, which the build replaces by
# one of the same length (cmake/pdb-normalise.sh). Afterwards the folder is
# kept as build/release-<target> of the clone.
building=""
trap '[ -n "$building" ] && rm -rf "$building"' EXIT
for target in $targets; do
    build=$(mktemp -d /tmp/kelvraHelper-release.XXXXXXXXXX)
    building=$build
    echo "=== $target"
    cmake --preset "$target" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRA_HELPER_BUILD_TESTS=OFF \
        -DKELVRA_HELPER_BUILD_EXAMPLES=OFF -DKELVRA_HELPER_BUILD_BENCHMARKS=OFF -DKELVRA_HELPER_INSTALL=ON >/dev/null
    cmake --build "$build"
    (cd "$build" && cpack -B "$build/release" >/dev/null)
    archives=("$build"/release/kelvraHelper-*.zip "$build"/release/kelvraHelper-*.tar.gz)
    for archive in "${archives[@]}"; do
        case "$archive" in
        *.tar.gz) normalise_tarball "$archive" ;;
        # What zip records of the packing itself (extra fields, times) goes.
        *.zip) strip-nondeterminism -T "$SOURCE_DATE_EPOCH" "$archive" ;;
        esac
    done
    cp "${archives[@]}" "$out"/
    rm -rf "build/release-$target"
    mkdir -p build
    mv "$build" "build/release-$target"
    building=""
done
(cd "$out" && LC_ALL=C sha256sum kelvraHelper-* >SHA256SUMS)
echo "=== release in $out"
cat "$out/SHA256SUMS"
