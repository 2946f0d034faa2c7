#!/bin/sh
# Runs a Windows program under Wine with a prefix of the build's own, so that
# nothing depends on the user's home. Usage: wine-run.sh PREFIX PROGRAM [ARGS]
set -e
export WINEPREFIX="$(realpath -m "$1")"
shift
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        [ -f "$WINEPREFIX/system.reg" ] || { wine wineboot --init && wineserver -w; } >/dev/null 2>&1
    ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
