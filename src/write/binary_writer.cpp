// P4, P5 and P6 rasters: each row goes to the file straight from the host's
// buffer with one write.
#include <windows.h>

#include "hostapi/report.h"
#include "pnm/invert_bits.h"
#include "write/raster_writers.h"

namespace {

// Fixed when the writer starts. A negative width writes no bytes, as the text
// writers write no text for it.
UINT BinaryRowBytes(const FormatConstants& format, int32_t width) {
    if (width < 0) return 0;
    return static_cast<UINT>(HostRowBytes(format, width));
}

}  // namespace

LONG WriteBinaryRaster(HFILE file, const BYTE* record, LONG_PTR writeContext, GetLineProc getLine,
                       const FormatConstants& format) {
    const UINT rowBytes = BinaryRowBytes(format, filedata::Width(record));
    for (LONG row = 0; row < filedata::Height(record); ++row) {
        LONG_PTR answer = RequestRow(getLine, writeContext, row, record);
        if (IsWriteStop(answer)) return static_cast<LONG>(answer);
        BYTE* bytes = SuppliedRow(answer);
        // Inverted in the host's own buffer, so the row needs no copy.
        if (format.samplesPerPixel == 0) InvertBits(bytes, rowBytes);
        if (_lwrite(file, reinterpret_cast<LPCCH>(bytes), rowBytes) != rowBytes) {
            REPORT_FAILURE(ERR_WRITE, kSiteWriter);
            return kWriteFailed;
        }
    }
    return kWriteComplete;
}
