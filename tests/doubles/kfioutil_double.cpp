// Recording double of kFioUtil.dll.
#include <cstring>

#include "doubles/doubles.h"

#define DOUBLE_EXPORT DOUBLES_API

namespace {

void Record(int function, LONG_PTR a0, LONG_PTR a1, LONG_PTR a2, LONG_PTR a3 = 0,
            LONG_PTR a4 = 0, const void* property = nullptr) {
    HostCall call;
    std::memset(&call, 0, sizeof call);
    call.function = function;
    call.args[0] = a0;
    call.args[1] = a1;
    call.args[2] = a2;
    call.args[3] = a3;
    call.args[4] = a4;
    if (property != nullptr) std::memcpy(call.property, property, sizeof call.property);
    HostDoubles_Append(&call);
}

}  // namespace

#ifdef _WIN32
#undef DOUBLE_EXPORT
#define DOUBLE_EXPORT extern "C" __declspec(dllexport)
#endif

DOUBLE_EXPORT int __cdecl CheckFIOVersion(HINSTANCE instance) {
    Record(HOST_CHECK_VERSION, reinterpret_cast<LONG_PTR>(instance), 0, 0);
    return HostDoubles_CheckVersionResult();
}

DOUBLE_EXPORT int __cdecl kFioWinHelp(HWND window, int command, int context) {
    Record(HOST_WIN_HELP, reinterpret_cast<LONG_PTR>(window), command, context);
    return 1;
}

DOUBLE_EXPORT int __cdecl kFioShowProperty(LONG_PTR value, void* record, int zero1, int zero2,
                                           int zero3) {
    Record(HOST_SHOW_PROPERTY, value, reinterpret_cast<LONG_PTR>(record), zero1, zero2, zero3,
           record);
    return HostDoubles_ShowPropertyResult();
}
