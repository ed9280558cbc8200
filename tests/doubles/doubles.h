// Recording doubles of the host libraries k32Comm.dll and kFioUtil.dll. Every
// call is logged with all its arguments, in the order made.
#ifndef K32PNM_TESTS_DOUBLES_H
#define K32PNM_TESTS_DOUBLES_H

#include <windows.h>

#ifdef _WIN32
#ifdef K32PNM_BUILDING_DOUBLES
#define DOUBLES_API extern "C" __declspec(dllexport)
#else
#define DOUBLES_API extern "C" __declspec(dllimport)
#endif
#else
#define DOUBLES_API extern "C"
#endif

enum HostFunction {
    HOST_SET_ERR_INFO,     // c32SetDLLErrInfo
    HOST_GET_INI_NAME,     // k32GetKelvoIniFileName
    HOST_CHECK_VERSION,    // CheckFIOVersion
    HOST_WIN_HELP,         // kFioWinHelp
    HOST_SHOW_PROPERTY,    // kFioShowProperty
};

struct HostCall {
    int function;          // HostFunction
    LONG_PTR args[6];
    BYTE property[64];     // kFioShowProperty: the record as it was during the call
};

DOUBLES_API void HostDoubles_Reset();  // empty log, defaults below
DOUBLES_API int HostDoubles_CallCount();
DOUBLES_API void HostDoubles_Call(int index, HostCall* call);
DOUBLES_API void HostDoubles_Append(const HostCall* call);  // used by the kFioUtil double

DOUBLES_API void HostDoubles_SetCheckVersionResult(int result);  // default 1
DOUBLES_API int HostDoubles_CheckVersionResult();
DOUBLES_API void HostDoubles_SetIniPath(const char* path);       // default ""
DOUBLES_API void HostDoubles_SetShowPropertyResult(int result);  // default 0
DOUBLES_API int HostDoubles_ShowPropertyResult();

#endif
