// The module's exported functions. Names and ordinals are in resources/K32PNM.def,
// parameter lists in module/export_types.h.
#ifndef K32PNM_MODULE_EXPORTS_H
#define K32PNM_MODULE_EXPORTS_H

#include <windows.h>

#include "module/export_types.h"

#define K32PNM_DECLARE_FORMAT_EXPORTS(Infix)            \
    K32PNM_GET_FORMAT_INFO(kf##Infix##GetFormatInfo);   \
    K32PNM_GET_FILE_DATA(kf##Infix##GetFileData);       \
    K32PNM_SHOW_DLG_FILE_DATA(kf##Infix##ShowDlgFileData); \
    K32PNM_FILE_READ(kf##Infix##FileRead);              \
    K32PNM_FILE_WRITE(kf##Infix##FileWrite);

#define K32PNM_DECLARE_DIALOG_EXPORT(Infix) \
    K32PNM_SHOW_DLG_SAVE_OPTION(kf##Infix##ShowDlgSaveOption);

extern "C" {
K32PNM_GET_FILE_FMT_NUM(kfDLLGetFileFmtNum);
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
