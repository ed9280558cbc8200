// P1, P2 and P3 rasters: the tokens of all rows as one running text, written in
// pieces of about two thousand bytes.
#include <windows.h>

#include "hostapi/report.h"
#include "write/raster_writers.h"
#include "pnm/raster_text.h"

namespace {

bool WritePending(HFILE file, textraster::TextOutput& out) {
    UINT count = static_cast<UINT>(out.pending);
    bool complete = _lwrite(file, out.buffer, count) == count;
    out.pending = 0;
    return complete;
}

}  // namespace

LONG WriteAsciiRaster(HFILE file, const BYTE* record, LONG_PTR writeContext, GetLineProc getLine,
                      const FormatConstants& format) {
    textraster::TextOutput out{};
    for (LONG row = 0; row < filedata::Height(record); ++row) {
        LONG_PTR answer = RequestRow(getLine, writeContext, row, record);
        // Text still pending is dropped on a stop.
        if (IsWriteStop(answer)) return static_cast<LONG>(answer);
        const BYTE* bytes = SuppliedRow(answer);
        const int32_t width = filedata::Width(record);
        int32_t pixel = 0;
        while (pixel < width) {
            pixel = textraster::AppendPixels(out, bytes, pixel, width, format.samplesPerPixel);
            if (!textraster::PieceReady(out)) continue;
            // The final line feed joins the last piece rather than costing a write of its own.
            if (row == filedata::Height(record) - 1 && pixel == width) {
                textraster::AppendLineFeed(out);
            }
            if (!WritePending(file, out)) {
                REPORT_FAILURE(ERR_WRITE, kSiteWriter);
                return kWriteFailed;
            }
        }
    }
    // Nothing pending: no pixels at all, or the last piece already ended the text.
    if (out.pending == 0) return kWriteComplete;
    textraster::AppendLineFeed(out);
    if (!WritePending(file, out)) {
        REPORT_FAILURE(ERR_WRITE, kSiteWriter);
        return kWriteFailed;
    }
    return kWriteComplete;
}
