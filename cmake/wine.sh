#!/bin/sh
# Runs a Windows program of the build under Wine, in a prefix of the build's
# own made for its architecture, so that nothing depends on the user's home
# (Wine would otherwise pick a new prefix's architecture from what is
# installed). The build gives it to CMake as the targets' emulator; the demo,
# the benchmark and the tests all run their programs through it.
#   wine.sh PLATFORM PREFIX PROGRAM [ARGS]   a program of the build
#   wine.sh PLATFORM PREFIX --server start   a server for a whole test run
#   wine.sh PLATFORM PREFIX --server stop
#   wine.sh PLATFORM PREFIX                  only makes the prefix
# PLATFORM is win32, win64 or win-arm64. The x86 ones run on this machine's
# Wine. win-arm64 runs Debian's arm64 Wine in the arm64 root that
# scripts/setup-wine-arm64.sh makes (KELVRA_WINE_ARM64_ROOT, else the setup's
# cache folder), emulated by qemu-aarch64 through binfmt_misc: in a mount
# namespace of its own this script mounts proc, /dev and sysfs into the root,
# the build folder (the prefix's parent) and its own folder at their paths,
# and a folder beside the prefix as the root's /tmp, where Wine keeps its
# server's socket; then it runs itself in the root. That needs root (mount
# namespaces, chroot).
#
# Why a server for the run: every Windows program of a test run is a client
# of the prefix's one server; left to itself the server exits as soon as its
# last client does, and a program that starts just then can lose its
# connection ("wine client error: recvmsg: Connection reset by peer"). Kept
# running from start to stop, it is there for every program.
set -eu

in_root=false
if [ "${1:-}" = --in-arm64-root ]; then
    in_root=true
    shift
fi
[ $# -ge 2 ] || {
    echo "usage: wine.sh PLATFORM PREFIX [--server start|stop | PROGRAM [ARGS]]" >&2
    exit 2
}
platform=$1
prefix=$(realpath -m "$2")
shift 2
here=$(cd "$(dirname "$0")" && pwd)
# A program given by a relative path is found from where this was called,
# whichever folder Wine runs it in.
if [ $# -gt 0 ] && [ "$1" != --server ] && [ -f "$1" ]; then
    program=$(realpath "$1")
    shift
    set -- "$program" "$@"
fi

fail() {
    echo "wine.sh: $*" >&2
    exit 125
}

case "$platform" in
win-arm64)
    wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver
    if ! $in_root; then
        root=${KELVRA_WINE_ARM64_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvraHelper/wine-arm64-root}
        [ -x "$root$wine" ] || fail "no arm64 root with Wine in $root: run scripts/setup-wine-arm64.sh"
        [ "$(id -u)" -eq 0 ] || fail "running ARM64 Windows programs needs root (a mount namespace and chroot)"
        grep -q '^enabled' /proc/sys/fs/binfmt_misc/qemu-aarch64 2>/dev/null ||
            fail "qemu-aarch64 is not registered with binfmt_misc: run scripts/setup-wine-arm64.sh"
        build=$(dirname "$prefix")
        mkdir -p "$prefix.tmp"
        exec unshare --mount --propagation private sh -eu -c '
            root=$1 build=$2 prefix=$3 here=$4 cwd=$5
            shift 5
            mount -t proc proc "$root/proc"
            mount --rbind /dev "$root/dev"
            mount -t sysfs sysfs "$root/sys"
            mount --bind "$prefix.tmp" "$root/tmp"
            for folder in "$build" "$here"; do
                mkdir -p "$root$folder"
                mount --bind "$folder" "$root$folder"
            done
            case "$cwd" in "$build"*) ;; *) cwd=$build ;; esac
            exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/bin:/bin \
                /bin/sh -c "cd \"\$0\" && exec /bin/sh \"\$@\"" "$cwd" "$here/wine.sh" --in-arm64-root "$@"
        ' sh "$root" "$build" "$prefix" "$here" "$PWD" "$platform" "$prefix" "$@"
    fi
    ;;
*)
    # The x86 ones: Wine's architecture has the platform's name.
    wine=wine wineserver=wineserver
    export WINEARCH="$platform"
    ;;
esac

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# A new prefix is made once, whatever runs at the same time.
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    (
        flock 9
        [ -f "$prefix/system.reg" ] || { "$wine" wineboot --init && "$wineserver" -w; } >/dev/null 2>&1
    ) 9>"$prefix.lock"
fi

# Whether a persistent server started here serves the prefix: a wineserver
# process working in the prefix's server folder (named for the prefix's
# device and inode), started with -p alone. Debian's wineserver command, and
# Wine when it starts a server itself, pass -p0: it ends with its last
# client.
persistent_server_runs() {
    folder="server-$(stat -c %D "$prefix")-$(printf %x "$(stat -c %i "$prefix")")"
    for process in /proc/[0-9]*; do
        case "$(readlink "$process/cwd" 2>/dev/null)" in
        */"$folder") tr '\0' ' ' <"$process/cmdline" 2>/dev/null | grep -q -- ' -p $' && return 0 ;;
        esac
    done
    return 1
}

case "${1:-}" in
"") exit 0 ;;
--server) ;;
*) exec "$wine" "$@" ;;
esac
case "${2:-}" in
start)
    # Unless a run before has started one already: waits for a server that a
    # program left to end by itself and starts one that stays until it is
    # told to go, with descriptors of its own (the caller, ctest, waits for
    # its output to close). The first program of a new server boots Wine's
    # session (services, explorer), which also stays: that is this one, with
    # no descriptor of the caller's either.
    persistent_server_runs && exit 0
    "$wineserver" -w
    "$wineserver" -p </dev/null >/dev/null 2>&1
    "$wine" cmd /c exit 0 </dev/null >/dev/null 2>&1
    ;;
stop)
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w
    ;;
*)
    echo "usage: wine.sh PLATFORM PREFIX --server start|stop" >&2
    exit 2
    ;;
esac
