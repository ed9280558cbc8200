// Each export's result and parameter list, written once: the module declares
// and defines its exports with these (module/exports.h, module/exports.cpp),
// and hosts that find the functions with GetProcAddress take the pointer types
// below. NAME is the declarator: an export's name, or (*Type) for a pointer.
// Parameters the module does not use are unnamed.
#ifndef K32PNM_MODULE_EXPORT_TYPES_H
#define K32PNM_MODULE_EXPORT_TYPES_H

#include <windows.h>

#include "hostapi/callbacks.h"

#define K32PNM_GET_FILE_FMT_NUM(NAME) LONG(WINAPI NAME)()
#define K32PNM_GET_FORMAT_INFO(NAME) HGLOBAL(WINAPI NAME)()
#define K32PNM_GET_FILE_DATA(NAME) LONG_PTR(WINAPI NAME)(HFILE file, LONG_PTR, LONG_PTR, LONG_PTR)
#define K32PNM_SHOW_DLG_FILE_DATA(NAME)                                                      \
    LONG(WINAPI NAME)(LONG_PTR, LONG_PTR displayValue, LONG_PTR hostValue, LONG_PTR, LONG_PTR, \
                      LONG_PTR)
#define K32PNM_SHOW_DLG_SAVE_OPTION(NAME) \
    LONG(WINAPI NAME)(LONG_PTR, HWND owner, HGLOBAL fileData, LONG_PTR, LONG_PTR)
#define K32PNM_FILE_READ(NAME)                                                           \
    LONG(WINAPI NAME)(HFILE file, LONG_PTR, HGLOBAL fileData, ReadContext* context, \
                      PutLineProc putLine, LONG_PTR)
#define K32PNM_FILE_WRITE(NAME) \
    LONG(WINAPI NAME)(HFILE file, HGLOBAL fileData, LONG_PTR writeContext, GetLineProc getLine)

typedef K32PNM_GET_FILE_FMT_NUM(*GetFileFmtNumFn);
typedef K32PNM_GET_FORMAT_INFO(*GetFormatInfoFn);
typedef K32PNM_GET_FILE_DATA(*GetFileDataFn);
typedef K32PNM_SHOW_DLG_FILE_DATA(*ShowDlgFileDataFn);
typedef K32PNM_SHOW_DLG_SAVE_OPTION(*ShowDlgSaveOptionFn);
typedef K32PNM_FILE_READ(*FileReadFn);
typedef K32PNM_FILE_WRITE(*FileWriteFn);

#endif
