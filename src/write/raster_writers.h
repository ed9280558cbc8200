// The raster writers behind FileWrite and the row request they share.
#ifndef K32PNM_WRITE_RASTER_WRITERS_H
#define K32PNM_WRITE_RASTER_WRITERS_H

#include <windows.h>

#include "filedata/filedata.h"
#include "hostapi/callbacks.h"
#include "module/formats.h"

// FileWrite results besides the host's own stop values.
constexpr LONG kWriteFailed = 0;  // after a report
constexpr LONG kWriteComplete = 1;

// Each returns kWriteComplete when every row is written, kWriteFailed after a
// reported write failure, or the 0 / -1 with which GetLineProc stopped. The raster follows the header
// at the file's current position.
LONG WriteAsciiRaster(HFILE file, const BYTE* record, LONG_PTR writeContext, GetLineProc getLine,
                      const FormatConstants& format);
LONG WriteBinaryRaster(HFILE file, const BYTE* record, LONG_PTR writeContext, GetLineProc getLine,
                       const FormatConstants& format);

// Asks the host for one row; width and height come from the record at each call.
inline LONG_PTR RequestRow(GetLineProc getLine, LONG_PTR writeContext, LONG row,
                           const BYTE* record) {
    return getLine(writeContext, 0, row, filedata::Width(record), 1,
                   RowFlags(row, filedata::Height(record)), -1, 7);
}

// The row bytes behind a GetLineProc answer that is not a stop.
inline BYTE* SuppliedRow(LONG_PTR answer) {
    return reinterpret_cast<LineBufferRef*>(answer)->row;
}

#endif
