// The module's import and export functions as the benchmark's host calls them:
// linked in the native build, taken from K32PNM.fio in the win32 build.
#ifndef K32PNM_BENCH_MODULE_API_H
#define K32PNM_BENCH_MODULE_API_H

#include <windows.h>

#include <string>

#include "hostapi/callbacks.h"
#include "module/export_types.h"
#include "module/formats.h"

namespace bench {

struct FormatFunctions {
    GetFileDataFn getFileData;
    FileReadFn fileRead;
    FileWriteFn fileWrite;
};

struct ModuleApi {
    FormatFunctions format[kFormatCount];
};

// False, with what went wrong in `error`, when the module cannot be had.
bool LoadModule(ModuleApi& api, std::string& error);

}  // namespace bench

#endif
