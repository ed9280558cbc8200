// kFioUtil as the benchmark's host provides it: the module's version always
// passes, and there is no help or property display to show.
#include "hostlib_export.h"

BENCH_HOSTLIB int __cdecl CheckFIOVersion(HINSTANCE) { return 1; }

BENCH_HOSTLIB int __cdecl kFioWinHelp(HWND, int, int) { return 0; }

BENCH_HOSTLIB int __cdecl kFioShowProperty(LONG_PTR, void*, int, int, int) { return 0; }
