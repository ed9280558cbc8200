// Export shells: each picks its format's constants and calls the operation.
#include "module/exports.h"

#include "module/module.h"
#include "module/operations.h"

HINSTANCE moduleInstance = nullptr;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) moduleInstance = instance;
    return TRUE;
}

extern "C" K32PNM_GET_FILE_FMT_NUM(kfDLLGetFileFmtNum) { return kFormatCount; }

#define K32PNM_DEFINE_FORMAT_EXPORTS(Infix, id)                                          \
    extern "C" K32PNM_GET_FORMAT_INFO(kf##Infix##GetFormatInfo) {                        \
        return BuildFormatInfo(Format(id));                                              \
    }                                                                                    \
    extern "C" K32PNM_GET_FILE_DATA(kf##Infix##GetFileData) {                            \
        return ScanFileHeader(file, Format(id));                                         \
    }                                                                                    \
    extern "C" K32PNM_SHOW_DLG_FILE_DATA(kf##Infix##ShowDlgFileData) {                   \
        return ShowFileProperties(displayValue, hostValue, Format(id));                  \
    }                                                                                    \
    extern "C" K32PNM_FILE_READ(kf##Infix##FileRead) {                                   \
        return ReadFileRaster(file, fileData, context, putLine, Format(id));             \
    }                                                                                    \
    extern "C" K32PNM_FILE_WRITE(kf##Infix##FileWrite) {                                 \
        return WriteFileRaster(file, fileData, writeContext, getLine, Format(id));       \
    }

K32PNM_DEFINE_FORMAT_EXPORTS(Pbm, FMT_PBM)
K32PNM_DEFINE_FORMAT_EXPORTS(Pgm, FMT_PGM)
K32PNM_DEFINE_FORMAT_EXPORTS(Ppm, FMT_PPM)

// The save-options dialog exists only in the real module.
#ifdef _WIN32
#define K32PNM_DEFINE_DIALOG_EXPORT(Infix, id)                         \
    extern "C" K32PNM_SHOW_DLG_SAVE_OPTION(kf##Infix##ShowDlgSaveOption) { \
        return ShowSaveOptions(owner, fileData, Format(id));           \
    }

K32PNM_DEFINE_DIALOG_EXPORT(Pbm, FMT_PBM)
K32PNM_DEFINE_DIALOG_EXPORT(Pgm, FMT_PGM)
K32PNM_DEFINE_DIALOG_EXPORT(Ppm, FMT_PPM)
#endif
