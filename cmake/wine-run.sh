#!/bin/sh
# Runs a Windows program under Wine with a prefix of the build's own, so that
# nothing depends on the user's home. Each architecture has its own prefix,
# made for it: Wine would otherwise pick a new prefix's architecture from
# what is installed.
#   wine-run.sh win32|win64 PREFIX PROGRAM [ARGS]
#   wine-run.sh win32|win64 PREFIX          only makes the prefix
set -e
export WINEARCH="$1"
export WINEPREFIX="$(realpath -m "$2")"
shift 2
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        [ -f "$WINEPREFIX/system.reg" ] || { wine wineboot --init && wineserver -w; } >/dev/null 2>&1
    ) 9>"$WINEPREFIX.lock"
fi
[ $# -eq 0 ] && exit 0
exec wine "$@"
