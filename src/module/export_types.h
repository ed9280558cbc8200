// The exports' signatures as pointer types, for hosts that load the module and
// find its functions with GetProcAddress.
#ifndef K32PNM_MODULE_EXPORT_TYPES_H
#define K32PNM_MODULE_EXPORT_TYPES_H

#include <windows.h>

#include "host/callbacks.h"

typedef LONG(WINAPI* GetFileFmtNumFn)();
typedef HGLOBAL(WINAPI* GetFormatInfoFn)();
typedef LONG_PTR(WINAPI* GetFileDataFn)(HFILE, LONG_PTR, LONG_PTR, LONG_PTR);
typedef LONG(WINAPI* ShowDlgFileDataFn)(LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR,
                                        LONG_PTR);
typedef LONG(WINAPI* ShowDlgSaveOptionFn)(LONG_PTR, HWND, HGLOBAL, LONG_PTR, LONG_PTR);
typedef LONG(WINAPI* FileReadFn)(HFILE, LONG_PTR, HGLOBAL, ReadContext*, PutLineProc, LONG_PTR);
typedef LONG(WINAPI* FileWriteFn)(HFILE, HGLOBAL, LONG_PTR, GetLineProc);

#endif
