// The module's exported functions. Names and ordinals are in resources/K32PNM.def.
#ifndef K32PNM_MODULE_EXPORTS_H
#define K32PNM_MODULE_EXPORTS_H

#include <windows.h>

#include "host/callbacks.h"

#define K32PNM_DECLARE_FORMAT_EXPORTS(Infix)                                                  \
    HGLOBAL WINAPI kf##Infix##GetFormatInfo();                                                \
    LONG_PTR WINAPI kf##Infix##GetFileData(HFILE file, LONG_PTR unused2, LONG_PTR unused3,    \
                                           LONG_PTR unused4);                                 \
    LONG WINAPI kf##Infix##ShowDlgFileData(LONG_PTR unused1, LONG_PTR displayValue,           \
                                           LONG_PTR hostValue, LONG_PTR unused4,              \
                                           LONG_PTR unused5, LONG_PTR unused6);               \
    LONG WINAPI kf##Infix##FileRead(HFILE file, LONG_PTR unused2, HGLOBAL fileData,           \
                                    ReadContext* context, PutLineProc putLine,                \
                                    LONG_PTR unused6);                                        \
    LONG WINAPI kf##Infix##FileWrite(HFILE file, HGLOBAL fileData, LONG_PTR writeContext,     \
                                     GetLineProc getLine);

#define K32PNM_DECLARE_DIALOG_EXPORT(Infix)                                                   \
    LONG WINAPI kf##Infix##ShowDlgSaveOption(LONG_PTR unused1, HWND owner, HGLOBAL fileData,  \
                                             LONG_PTR unused4, LONG_PTR unused5);

extern "C" {
LONG WINAPI kfDLLGetFileFmtNum();
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

K32PNM_DECLARE_FORMAT_EXPORTS(Pbm)
K32PNM_DECLARE_FORMAT_EXPORTS(Pgm)
K32PNM_DECLARE_FORMAT_EXPORTS(Ppm)

#ifdef _WIN32
K32PNM_DECLARE_DIALOG_EXPORT(Pbm)
K32PNM_DECLARE_DIALOG_EXPORT(Pgm)
K32PNM_DECLARE_DIALOG_EXPORT(Ppm)
#endif
}

#endif
