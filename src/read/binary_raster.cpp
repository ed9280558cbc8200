// P4, P5 and P6 rasters: one read per row straight into the row buffer, changed
// there in place.
#include <cstring>

#include "hostapi/report.h"
#include "pnm/invert_bits.h"
#include "read/raster_read.h"

namespace {

// Unchanged bytes need nothing but the read; a row without bytes not even that.
bool ReadRow(RasterRead& read) {
    if (read.fileRowBytes == 0) return true;
    if (_lread(read.file, read.row, read.fileRowBytes) != read.fileRowBytes) {
        REPORT_FAILURE(ERR_READ, kSiteReader);
        return false;
    }
    return true;
}

// In the file 1 is black, for the host 1 is white; padding bits included.
bool FillBitRow(RasterRead& read) {
    if (!ReadRow(read)) return false;
    InvertBits(read.row, read.rowBytes);
    return true;
}

// The loops below work on local copies of the row's address, length and
// maximum: a store of a byte could otherwise change them for all the compiler
// knows, and it would load them again for every byte.
bool FillMappedByteRow(RasterRead& read) {
    if (!ReadRow(read)) return false;
    BYTE* const row = read.row;
    const uint32_t count = read.rowBytes;
    const uint32_t scaleMax = read.scaleMax;
    const uint32_t lastLevel = read.lastLevel;
    for (uint32_t i = 0; i < count; ++i) row[i] = HostSample(uint32_t{row[i]}, scaleMax, lastLevel);
    return true;
}

// Two bytes per sample, most significant first, narrowed in place to one. The
// raw bytes left behind the row are cleared, as behind a row of one-byte samples.
bool FillWordRow(RasterRead& read) {
    if (!ReadRow(read)) return false;
    BYTE* const row = read.row;
    const uint32_t count = read.rowBytes;
    const uint32_t scaleMax = read.scaleMax;
    const uint32_t lastLevel = read.lastLevel;
    const BYTE* sample = row;
    for (uint32_t i = 0; i < count; ++i, sample += 2)
        row[i] = HostSample((uint32_t{sample[0]} << 8) | sample[1], scaleMax, lastLevel);
    std::memset(row + count, 0, count);
    return true;
}

}  // namespace

LONG ReadBinaryRaster(RasterRead& read, const FormatConstants& format) {
    RowFill fill = ReadRow;
    if (format.samplesPerPixel == 0)
        fill = FillBitRow;
    else if (read.sampleBytes == 2)
        fill = FillWordRow;
    else if (!SamplesAreLevels(read))
        fill = FillMappedByteRow;
    return DeliverRows(read, fill);
}
