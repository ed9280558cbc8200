// The native module is linked in: its exports are plain functions.
#include "module/exports.h"
#include "module_api.h"

namespace bench {

namespace {

// Stands for the instance handle that a loader would pass.
int moduleImage;

}  // namespace

bool LoadModule(ModuleApi& api, std::string&) {
    DllMain(&moduleImage, DLL_PROCESS_ATTACH, nullptr);
    api.format[FMT_PBM] = {kfPbmGetFileData, kfPbmFileRead, kfPbmFileWrite};
    api.format[FMT_PGM] = {kfPgmGetFileData, kfPgmFileRead, kfPgmFileWrite};
    api.format[FMT_PPM] = {kfPpmGetFileData, kfPpmFileRead, kfPpmFileWrite};
    return true;
}

}  // namespace bench
