// P4, P5 and P6 rasters: one read per row straight into the row buffer, changed
// there in place.
#include "host/report.h"
#include "read/raster_read.h"

namespace {

// Unchanged bytes need nothing but the read.
bool ReadRow(RasterRead& read) {
    if (_lread(read.file, read.row, read.fileRowBytes) != read.fileRowBytes) {
        REPORT_FAILURE(ERR_READ, kSiteReader);
        return false;
    }
    return true;
}

// In the file 1 is black, for the host 1 is white; padding bits included.
bool FillBitRow(RasterRead& read) {
    if (!ReadRow(read)) return false;
    for (uint32_t i = 0; i < read.rowBytes; ++i) read.row[i] = static_cast<BYTE>(~read.row[i]);
    return true;
}

bool FillScaledByteRow(RasterRead& read) {
    if (!ReadRow(read)) return false;
    for (uint32_t i = 0; i < read.rowBytes; ++i)
        read.row[i] = HostSample(uint32_t{read.row[i]}, read.scaleMax);
    return true;
}

// Two bytes per sample, most significant first, narrowed in place to one.
bool FillWordRow(RasterRead& read) {
    if (!ReadRow(read)) return false;
    const BYTE* sample = read.row;
    for (uint32_t i = 0; i < read.rowBytes; ++i, sample += 2)
        read.row[i] = HostSample((uint32_t{sample[0]} << 8) | sample[1], read.scaleMax);
    return true;
}

}  // namespace

LONG ReadBinaryRaster(RasterRead& read, const FormatConstants& format) {
    RowFill fill = ReadRow;
    if (format.samplesPerPixel == 0)
        fill = FillBitRow;
    else if (read.sampleBytes == 2)
        fill = FillWordRow;
    else if (read.scaleMax != 0)
        fill = FillScaledByteRow;
    return DeliverRows(read, fill);
}
