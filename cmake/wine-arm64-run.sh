#!/bin/sh
# Runs an ARM64 Windows program under Wine for ARM64, in the arm64 root that
# scripts/setup-wine-arm64.sh makes (Debian's arm64 Wine, run by qemu-aarch64
# through binfmt_misc). In a mount namespace of its own it mounts proc, /dev
# and sysfs into the root, the build folder (the prefix's parent) at its
# own path, and a folder beside the prefix as the root's /tmp, where Wine
# keeps its server's socket, so that one wineserver can serve every program
# of a run (--server start and stop, around the tests as wine-server.sh
# does for the x86 prefixes). Needs root (mount namespaces, chroot).
#   wine-arm64-run.sh PREFIX PROGRAM [ARGS]     a program of the build
#   wine-arm64-run.sh PREFIX --server start|stop
# The root is KELVRA_WINE_ARM64_ROOT, else the setup's cache folder.
set -eu
prefix=$(realpath -m "$1")
shift
root=${KELVRA_WINE_ARM64_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvraHelper/wine-arm64-root}
fail() {
    echo "wine-arm64-run.sh: $*" >&2
    exit 125
}
[ -x "$root/usr/lib/wine/wine64" ] || fail "no arm64 root with Wine in $root: run scripts/setup-wine-arm64.sh"
[ "$(id -u)" -eq 0 ] || fail "running ARM64 Windows programs needs root (a mount namespace and chroot)"
grep -q '^enabled' /proc/sys/fs/binfmt_misc/qemu-aarch64 2>/dev/null ||
    fail "qemu-aarch64 is not registered with binfmt_misc: run scripts/setup-wine-arm64.sh"

build=$(dirname "$prefix")
mkdir -p "$prefix.tmp"
exec unshare --mount --propagation private sh -eu -c '
    root=$1 build=$2 prefix=$3 cwd=$4
    shift 4
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t sysfs sysfs "$root/sys"
    mount --bind "$prefix.tmp" "$root/tmp"
    mkdir -p "$root$build"
    mount --bind "$build" "$root$build"
    case "$cwd" in "$build"*) ;; *) cwd=$build ;; esac
    exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/bin:/bin WINEPREFIX="$prefix" WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml=" /bin/sh -c "cd \"\$0\" && exec \"\$@\"" "$cwd" "$@"
' sh "$root" "$build" "$prefix" "$PWD" /bin/sh -c '
    prefix=$WINEPREFIX
    if [ ! -f "$prefix/system.reg" ]; then
        mkdir -p "$prefix"
        (flock 9; [ -f "$prefix/system.reg" ] || { /usr/lib/wine/wine64 wineboot --init && /usr/lib/wine/wineserver -w; } \
            >/dev/null 2>&1) 9>"$prefix.lock"
    fi
    if [ "$1" = --server ]; then
        case "$2" in
        start)
            # With descriptors of its own: the caller (ctest) waits for its
            # output to close. The first program of a new server boots
            # Wine'"'"'s session (services), which also stays: that is this
            # one, with no descriptor of the caller'"'"'s either.
            /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
            /usr/lib/wine/wine64 cmd /c exit 0 </dev/null >/dev/null 2>&1
            ;;
        stop) /usr/lib/wine/wineserver -k 2>/dev/null || true; /usr/lib/wine/wineserver -w ;;
        esac
        exit 0
    fi
    exec /usr/lib/wine/wine64 "$@"
' sh "$@"
