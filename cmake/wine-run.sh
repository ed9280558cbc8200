#!/bin/sh
# Runs a Win32 program under Wine, headless, in a private 32-bit prefix that
# lives in the build tree (K32PNM_WINEPREFIX, or build/wineprefix beside the
# program's build directory). Without a program it only makes sure that the
# prefix and its server are there. A server it starts stays
# K32PNM_WINESERVER_SECONDS (10 unless given) after its last program.
set -e
prefix=${K32PNM_WINEPREFIX:-$(dirname "$0")/../build/wineprefix}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
# Debian's Wine keeps the server's socket under $TMPDIR, in a folder that the
# prefix names, so each TMPDIR would get a server of its own on the same
# prefix (and keep the folder busy for minutes). Wine gets one, whatever the
# caller's; the host takes the caller's from K32PNM_TMPDIR.
export K32PNM_TMPDIR="${K32PNM_TMPDIR:-${TMPDIR:-/tmp}}" TMPDIR=/tmp
# A crashing test must end, not wait in the debugger.
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
(
    flock 9
    # Prefix creation is done once, under the lock, so parallel tests share it.
    if [ ! -f "$prefix/system.reg" ]; then
        wineboot -i >/dev/null 2>&1
        wineserver -w
    fi
    # The first program of a server starts Wine's background processes
    # (services, device drivers), which inherit its standard streams and live
    # as long as the server. Started here on /dev/null, they leave the
    # caller's output alone, so that ctest, which reads a test's output to its
    # end, sees the test end with its program. The server stays a while after
    # its last program, so tests that follow each other share it. Neither
    # holds the lock. Every server of the prefix must start here: one started
    # elsewhere leaves the background processes to the first program, on its
    # streams.
    if wineserver -p"${K32PNM_WINESERVER_SECONDS:-10}" </dev/null >/dev/null 2>&1 9>&-; then
        wine cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&-
    fi
) 9>"$prefix.lock"
[ $# -gt 0 ] || exit 0
exec wine "$@"
