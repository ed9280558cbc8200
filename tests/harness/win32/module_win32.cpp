// The real K32PNM.fio, loaded beside the test program as the host loads it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/harness.h"
#include "harness/win32/import_table.h"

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

// The loader's error alone does not say which import it missed: the module,
// mapped without binding, names them.
[[noreturn]] void LoadFailed(DWORD error) {
    std::string missing;
    if (HMODULE image = LoadLibraryExA("K32PNM.fio", nullptr, DONT_RESOLVE_DLL_REFERENCES)) {
        for (const std::string& import : MissingImports(ImportsOf(image))) missing += "\n  " + import;
    }
    std::fprintf(stderr, "cannot load K32PNM.fio (error %lu)%s\n", error,
                 missing.empty() ? "" : (", missing imports:" + missing).c_str());
    std::abort();
}

ModuleApi Load() {
    HMODULE module = LoadLibraryA("K32PNM.fio");
    if (module == nullptr) LoadFailed(GetLastError());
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
