// kernel32's processor query, which the module finds at run time, and the
// two calls that find it. Linux enables SSE and saves its registers on every
// processor that has it, so the system's answer is the processor's own.
#include <windows.h>

#include <cstring>
#include <strings.h>

#include "layer_hooks.h"

namespace {

// Stands for kernel32's module handle.
char kernel32;

}  // namespace

extern "C" HMODULE GetModuleHandleA(LPCSTR name) {
    return name != nullptr && strcasecmp(name, "kernel32.dll") == 0 ? &kernel32 : nullptr;
}

extern "C" BOOL IsProcessorFeaturePresent(DWORD feature) {
    if (AskHook(PosixCall::IsProcessorFeaturePresent).fail) return FALSE;
#if defined(__i386__) || defined(__x86_64__)
    if (feature == PF_XMMI64_INSTRUCTIONS_AVAILABLE) return __builtin_cpu_supports("sse2") ? TRUE : FALSE;
#else
    static_cast<void>(feature);
#endif
    return FALSE;
}

extern "C" FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (AskHook(PosixCall::GetProcAddress).fail) return nullptr;
    if (module != &kernel32 || std::strcmp(name, "IsProcessorFeaturePresent") != 0) return nullptr;
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(IsProcessorFeaturePresent));
}
