// The native module: the linked export functions, each wrapped so that the
// platform calls it makes count as the module's (see module_scope.h). The row
// callbacks are wrapped the other way, so that the host's work in them does not.
#include "harness/harness.h"
#include "harness/native/module_scope.h"
#include "module/exports.h"

namespace {

using native_bench::CallScope;

template <auto Export>
struct InModule;

template <typename Result, typename... Args, Result (*Export)(Args...)>
struct InModule<Export> {
    static Result Call(Args... args) {
        CallScope scope(true);
        return Export(args...);
    }
};

// The host's callbacks of the export running on this thread.
thread_local PutLineProc hostPutLine = nullptr;
thread_local GetLineProc hostGetLine = nullptr;

LONG WINAPI PutLineAsHost(ReadContext* context, LONG zero, LONG row, LONG width, LONG one,
                          LineBufferRef* line, LONG flags, LONG minusOne, LONG seven) {
    CallScope scope(false);
    return hostPutLine(context, zero, row, width, one, line, flags, minusOne, seven);
}

LONG_PTR WINAPI GetLineAsHost(LONG_PTR writeContext, LONG zero, LONG row, LONG width, LONG one,
                              LONG flags, LONG minusOne, LONG seven) {
    CallScope scope(false);
    return hostGetLine(writeContext, zero, row, width, one, flags, minusOne, seven);
}

template <FileReadFn Export>
LONG WINAPI ReadInModule(HFILE file, LONG_PTR unused2, HGLOBAL fileData, ReadContext* context,
                         PutLineProc putLine, LONG_PTR unused6) {
    PutLineProc outer = hostPutLine;
    hostPutLine = putLine;
    LONG result;
    {
        CallScope scope(true);
        result = Export(file, unused2, fileData, context,
                        putLine != nullptr ? PutLineAsHost : nullptr, unused6);
    }
    hostPutLine = outer;
    return result;
}

template <FileWriteFn Export>
LONG WINAPI WriteInModule(HFILE file, HGLOBAL fileData, LONG_PTR writeContext,
                          GetLineProc getLine) {
    GetLineProc outer = hostGetLine;
    hostGetLine = getLine;
    LONG result;
    {
        CallScope scope(true);
        result = Export(file, fileData, writeContext, getLine != nullptr ? GetLineAsHost : nullptr);
    }
    hostGetLine = outer;
    return result;
}

#define NATIVE_FORMAT_EXPORTS(Infix)                                                       \
    FormatExports {                                                                        \
        InModule<kf##Infix##GetFormatInfo>::Call, InModule<kf##Infix##GetFileData>::Call,  \
            InModule<kf##Infix##ShowDlgFileData>::Call, nullptr,                           \
            ReadInModule<kf##Infix##FileRead>, WriteInModule<kf##Infix##FileWrite>         \
    }

// Stands for the instance handle that a loader would pass.
int moduleImage;

ModuleApi Load() {
    HINSTANCE instance = &moduleImage;
    InModule<DllMain>::Call(instance, DLL_PROCESS_ATTACH, nullptr);
    ModuleApi api{};
    api.GetFileFmtNum = InModule<kfDLLGetFileFmtNum>::Call;
    api.format[FMT_PBM] = NATIVE_FORMAT_EXPORTS(Pbm);
    api.format[FMT_PGM] = NATIVE_FORMAT_EXPORTS(Pgm);
    api.format[FMT_PPM] = NATIVE_FORMAT_EXPORTS(Ppm);
    api.instance = instance;
    return api;
}

}  // namespace

const ModuleApi& Module() {
    static const ModuleApi api = Load();
    return api;
}

void* ProcByOrdinal(int) { return nullptr; }
