// The real K32PNM.fio, loaded from the benchmark's directory as the host loads
// it; its host libraries are the benchmark's own, beside it.
#include "module_api.h"

namespace bench {

namespace {

template <typename Fn>
Fn Proc(HMODULE module, const std::string& name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name.c_str())));
}

}  // namespace

bool LoadModule(ModuleApi& api, std::string& error) {
    HMODULE module = LoadLibraryA("K32PNM.fio");
    if (module == nullptr) {
        error = "LoadLibrary K32PNM.fio failed, error " + std::to_string(GetLastError());
        return false;
    }
    const char* infix[kFormatCount] = {"Pbm", "Pgm", "Ppm"};
    for (int id = 0; id < kFormatCount; ++id) {
        const std::string prefix = std::string("kf") + infix[id];
        FormatFunctions& functions = api.format[id];
        functions.getFileData = Proc<GetFileDataFn>(module, prefix + "GetFileData");
        functions.fileRead = Proc<FileReadFn>(module, prefix + "FileRead");
        functions.fileWrite = Proc<FileWriteFn>(module, prefix + "FileWrite");
        if (!functions.getFileData || !functions.fileRead || !functions.fileWrite) {
            error = "K32PNM.fio lacks the " + prefix + " exports";
            return false;
        }
    }
    return true;
}

}  // namespace bench
