// How the benchmark's host-library functions are declared: exported from
// k32Comm.dll and kFioUtil.dll in the win32 build, plain functions linked
// beside the module in the native build. All are cdecl.
#ifndef K32PNM_BENCH_HOSTLIB_EXPORT_H
#define K32PNM_BENCH_HOSTLIB_EXPORT_H

#include <windows.h>

#ifdef _WIN32
#define BENCH_HOSTLIB extern "C" __declspec(dllexport)
#else
#include "hostapi/host_libs.h"
#define BENCH_HOSTLIB extern "C"
#endif

#endif
