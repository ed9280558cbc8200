// The five functions the module imports from the host's support libraries
// k32Comm.dll and kFioUtil.dll. All are cdecl; results are ints.
#ifndef K32PNM_HOSTAPI_LIBS_H
#define K32PNM_HOSTAPI_LIBS_H

#include <windows.h>

#ifdef _WIN32
#define HOSTLIB_API __declspec(dllimport)
#else
#define HOSTLIB_API
#endif

extern "C" {

// k32Comm
HOSTLIB_API int __cdecl c32SetDLLErrInfo(void* reserved1, int code, void* reserved2, int unit,
                                         int group, int line);
HOSTLIB_API int __cdecl k32GetKelvoIniFileName(char* buffer, int size);

// kFioUtil
HOSTLIB_API int __cdecl CheckFIOVersion(HINSTANCE instance);
HOSTLIB_API int __cdecl kFioWinHelp(HWND window, int command, int context);
HOSTLIB_API int __cdecl kFioShowProperty(LONG_PTR value, void* record, int zero1, int zero2,
                                         int zero3);
}

// kFioWinHelp commands (the values of HELP_CONTEXT and HELP_QUIT).
constexpr int kHelpContext = 1;
constexpr int kHelpQuit = 2;

constexpr int kIniPathSize = 260;

#endif
