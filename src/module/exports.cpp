// Export shells: each picks its format's constants and calls the operation.
#include "module/exports.h"

#include "module/module.h"
#include "module/operations.h"

HINSTANCE moduleInstance = nullptr;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) moduleInstance = instance;
    return TRUE;
}

extern "C" LONG WINAPI kfDLLGetFileFmtNum() { return kFormatCount; }

#define K32PNM_DEFINE_FORMAT_EXPORTS(Infix, id)                                                \
    extern "C" HGLOBAL WINAPI kf##Infix##GetFormatInfo() { return BuildFormatInfo(Format(id)); } \
    extern "C" LONG_PTR WINAPI kf##Infix##GetFileData(HFILE file, LONG_PTR, LONG_PTR, LONG_PTR) { \
        return ScanFileHeader(file, Format(id));                                               \
    }                                                                                          \
    extern "C" LONG WINAPI kf##Infix##ShowDlgFileData(LONG_PTR, LONG_PTR displayValue,         \
                                                      LONG_PTR hostValue, LONG_PTR, LONG_PTR,  \
                                                      LONG_PTR) {                              \
        return ShowFileProperties(displayValue, hostValue, Format(id));                        \
    }                                                                                          \
    extern "C" LONG WINAPI kf##Infix##FileRead(HFILE file, LONG_PTR, HGLOBAL fileData,         \
                                               ReadContext* context, PutLineProc putLine,      \
                                               LONG_PTR) {                                     \
        return ReadFileRaster(file, fileData, context, putLine, Format(id));                   \
    }                                                                                          \
    extern "C" LONG WINAPI kf##Infix##FileWrite(HFILE file, HGLOBAL fileData,                  \
                                                LONG_PTR writeContext, GetLineProc getLine) {  \
        return WriteFileRaster(file, fileData, writeContext, getLine, Format(id));             \
    }

K32PNM_DEFINE_FORMAT_EXPORTS(Pbm, FMT_PBM)
K32PNM_DEFINE_FORMAT_EXPORTS(Pgm, FMT_PGM)
K32PNM_DEFINE_FORMAT_EXPORTS(Ppm, FMT_PPM)
