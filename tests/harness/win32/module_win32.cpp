// The real K32PNM.fio, loaded beside the test program as the host loads it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/harness.h"

namespace {

template <typename Fn>
Fn Proc(HMODULE module, const std::string& name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name.c_str())));
}

// "PBM" -> "Pbm", the infix of the export names.
std::string Infix(const FormatConstants& format) {
    std::string infix = format.name;
    for (size_t i = 1; i < infix.size(); ++i) infix[i] = static_cast<char>(infix[i] - 'A' + 'a');
    return infix;
}

ModuleApi Load() {
    HMODULE module = LoadLibraryA("K32PNM.fio");
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load K32PNM.fio (error %lu)\n", GetLastError());
        std::abort();
    }
    ModuleApi api{};
    api.instance = module;
    api.GetFileFmtNum = Proc<LONG(WINAPI*)()>(module, "kfDLLGetFileFmtNum");
    for (const FormatConstants& format : kFormats) {
        std::string prefix = "kf" + Infix(format);
        FormatExports& exports = api.format[format.id];
        exports.GetFormatInfo = Proc<GetFormatInfoFn>(module, prefix + "GetFormatInfo");
        exports.GetFileData = Proc<GetFileDataFn>(module, prefix + "GetFileData");
        exports.ShowDlgFileData = Proc<ShowDlgFileDataFn>(module, prefix + "ShowDlgFileData");
        exports.ShowDlgSaveOption = Proc<ShowDlgSaveOptionFn>(module, prefix + "ShowDlgSaveOption");
        exports.FileRead = Proc<FileReadFn>(module, prefix + "FileRead");
        exports.FileWrite = Proc<FileWriteFn>(module, prefix + "FileWrite");
    }
    return api;
}

}  // namespace

const ModuleApi& Module() {
    static const ModuleApi api = Load();
    return api;
}

void* ProcByOrdinal(int ordinal) {
    HMODULE module = Module().instance;
    return reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
}
