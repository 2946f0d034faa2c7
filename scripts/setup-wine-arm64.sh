#!/usr/bin/env bash
# Sets up what the win-arm64 tests run on: Debian's arm64 Wine in an arm64
# root of its own, run by qemu-aarch64 through binfmt_misc
# (cmake/wine.sh runs the programs there). Touches no more of the
# machine than it needs: qemu-user-static and mmdebstrap from the machine's
# own apt sources, binfmt_misc mounted if it is not, the aarch64 interpreter
# alone registered, and the root in a cache folder
# (KELVRA_WINE_ARM64_ROOT, else ~/.cache/kelvraHelper/wine-arm64-root). The
# host's apt sources and architectures stay as they are. Needs root, as the
# tests do; exits non-zero, saying why, where it cannot be done.
# A root made before is kept: it takes some minutes and about 500 MB.
set -euo pipefail

root=${KELVRA_WINE_ARM64_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvraHelper/wine-arm64-root}
fail() {
    echo "setup-wine-arm64: $*" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root: binfmt_misc, mount namespaces and chroot (the win-arm64 tests need it too)"

# What is missing of these is installed.
packages=(qemu-user-static mmdebstrap arch-test)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$package")
done
if [ ${#missing[@]} -ne 0 ]; then
    echo "setup-wine-arm64: installing ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The aarch64 interpreter, registered with the F flag of Debian's own entry
# (the kernel opens it at once, so that it also works inside the root).
binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/register" ]; then
    mount -t binfmt_misc binfmt_misc "$binfmt" ||
        fail "cannot mount binfmt_misc on $binfmt: the win-arm64 tests cannot run on this machine"
fi
if [ ! -e "$binfmt/qemu-aarch64" ]; then
    entry=/usr/lib/binfmt.d/qemu-aarch64.conf
    [ -f "$entry" ] || fail "qemu-user-static has no $entry"
    # The entry's bytes as they stand: it holds \x escapes for the kernel.
    cat "$entry" >"$binfmt/register" || fail "cannot register $entry with binfmt_misc"
fi
grep -q '^enabled' "$binfmt/qemu-aarch64" || fail "the qemu-aarch64 entry of binfmt_misc is disabled"

if [ -x "$root/usr/lib/wine/wine64" ]; then
    exit 0
fi

# From the machine's own apt sources; made beside the final folder and
# moved there whole, so that an interrupted run leaves no half root.
sources=/etc/apt/sources.list
[ -f /etc/apt/sources.list.d/debian.sources ] && sources=/etc/apt/sources.list.d/debian.sources
[ -f "$sources" ] || fail "no apt sources found in /etc/apt"
mkdir -p "$(dirname "$root")"
partial=$(mktemp -d "$root.partial.XXXXXX")
trap 'rm -rf "$partial"' EXIT
echo "setup-wine-arm64: making the arm64 root with Wine in $root (some minutes)"
mmdebstrap --quiet --arch=arm64 --variant=apt --include=wine,wine64 \
    --aptopt='Acquire::Check-Valid-Until "false"' \
    --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*' \
    --dpkgopt='path-exclude=/usr/share/locale/*' --dpkgopt='path-include=/usr/share/locale/locale.alias' \
    bookworm "$partial" "$sources" || fail "mmdebstrap could not make the arm64 root"
[ -x "$partial/usr/lib/wine/wine64" ] || fail "the arm64 root has no /usr/lib/wine/wine64"
rm -rf "$root"
mv "$partial" "$root"
trap - EXIT
echo "setup-wine-arm64: arm64 root ready ($(du -sh "$root" | cut -f1))"
