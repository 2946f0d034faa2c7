#!/bin/sh
# Starts or stops the wineserver of a build's Wine prefix for a whole test
# run. Every Windows program of the run is a client of the prefix's one
# server; left to itself the server exits as soon as its last client does,
# and a program that starts just then can lose its connection ("wine client
# error: recvmsg: Connection reset by peer"). Kept running from start to
# stop, it is there for every program.
#   wine-server.sh start|stop win32|win64 PREFIX
set -e
action=$1
export WINEARCH="$2"
export WINEPREFIX="$(realpath -m "$3")"
export WINEDEBUG=-all
# Whether a persistent server started here serves the prefix: a wineserver
# process working in the prefix's server folder (named for the prefix's
# device and inode), started with -p alone. Debian's wineserver command, and
# Wine when it starts a server itself, pass -p0: it ends with its last
# client.
persistent_server_runs() {
    folder="server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")"
    for pid in $(pgrep -x wineserver64) $(pgrep -x wineserver32); do
        case "$(readlink "/proc/$pid/cwd")" in
        */"$folder") tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q -- ' -p $' && return 0 ;;
        esac
    done
    return 1
}

case "$action" in
start)
    # Makes the prefix if it is new; then, unless a run before has started
    # one already, waits for a server that a program left to end by itself
    # and starts one that stays until it is told to go, with descriptors of
    # its own: the caller (ctest) waits for its output to close.
    "$(dirname "$0")/wine-run.sh" "$2" "$3"
    persistent_server_runs && exit 0
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1
    # The first program of a new server boots Wine's session (services,
    # explorer), which also stays: that is this one, with no descriptor of
    # the caller's either.
    "$(dirname "$0")/wine-run.sh" "$2" "$3" cmd /c exit 0 </dev/null >/dev/null 2>&1
    ;;
stop)
    wineserver -k 2>/dev/null || true
    wineserver -w
    ;;
*)
    echo "usage: wine-server.sh start|stop win32|win64 PREFIX" >&2
    exit 2
    ;;
esac
