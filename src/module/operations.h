// The per-format operations behind the exports. Each takes the format's row of
// the constants table; the export shells only pick the row.
#ifndef K32PNM_MODULE_OPERATIONS_H
#define K32PNM_MODULE_OPERATIONS_H

#include <windows.h>

#include "hostapi/callbacks.h"
#include "module/formats.h"

HGLOBAL BuildFormatInfo(const FormatConstants& format);

// A new FileData handle, 0 (not this format) or -1 (failure).
LONG_PTR ScanFileHeader(HFILE file, const FormatConstants& format);

LONG ShowFileProperties(LONG_PTR displayValue, LONG_PTR hostValue, const FormatConstants& format);

LONG ReadFileRaster(HFILE file, HGLOBAL fileData, ReadContext* context, PutLineProc putLine,
                    const FormatConstants& format);

LONG WriteFileRaster(HFILE file, HGLOBAL fileData, LONG_PTR writeContext, GetLineProc getLine,
                     const FormatConstants& format);

#ifdef _WIN32
LONG ShowSaveOptions(HWND owner, HGLOBAL fileData, const FormatConstants& format);
#endif

#endif
