#!/bin/sh
# Runs a Win32 program under Wine, headless, in a private 32-bit prefix that
# lives in the build tree (K32PNM_WINEPREFIX, or build/wineprefix beside the
# program's build directory). Without a program it only prepares the prefix.
set -e
prefix=${K32PNM_WINEPREFIX:-$(dirname "$0")/../build/wineprefix}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
# A crashing test must end, not wait in the debugger.
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# Prefix creation is done once, under a lock, so parallel tests share it.
if [ ! -f "$prefix/system.reg" ]; then
    (
        flock 9
        [ -f "$prefix/system.reg" ] || wineboot -i >/dev/null 2>&1
        wineserver -w
    ) 9>"$prefix.lock"
fi
[ "$#" -gt 0 ] || exit 0
exec wine "$@"
