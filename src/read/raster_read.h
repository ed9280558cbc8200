// What the six raster readers share: one read's state, the row delivery to the
// host and the mapping of samples to the host's 8-bit levels.
#ifndef K32PNM_READ_RASTER_READ_H
#define K32PNM_READ_RASTER_READ_H

#include <windows.h>

#include <cstdint>

#include "hostapi/callbacks.h"
#include "module/formats.h"

struct Chunk;

// FileRead results besides the host's own stop values.
constexpr LONG kReadFailed = 0;  // after a report
constexpr LONG kReadComplete = 1;

// The largest level a row byte holds.
constexpr uint32_t kLargestLevel = 255;

struct RasterRead {
    HFILE file;
    const BYTE* record;  // the locked FileData
    ReadContext* context;
    PutLineProc putLine;
    int32_t width;
    uint32_t rowBytes;      // R: one row as the host receives it
    uint32_t sampleBytes;   // per sample in a binary raster: 2 above maxValue 255
    uint32_t fileRowBytes;  // one row of a binary raster in the file
    uint32_t scaleMax;      // samples run from 0 to scaleMax and are scaled; 0: taken as they are
    uint32_t lastLevel;     // largest unscaled sample delivered: 255, or the gray palette's last index
    BYTE* row;              // the row buffer, R + 16 bytes or more
    Chunk* chunk;           // text rasters only
};

// Samples that reach the host as they stand, cut to 255 at most: neither
// scaled nor capped below by a gray palette.
inline bool SamplesAreLevels(const RasterRead& read) {
    return read.scaleMax == 0 && read.lastLevel == kLargestLevel;
}

// Fills the first R bytes of the row buffer; false after a report.
typedef bool (*RowFill)(RasterRead& read);

// Fills and delivers rows until the last or until the host stops: 1, the
// host's stop value, or 0 after a reported failure.
LONG DeliverRows(RasterRead& read, RowFill fill);

LONG ReadTextRaster(RasterRead& read, const FormatConstants& format);
LONG ReadBinaryRaster(RasterRead& read, const FormatConstants& format);

// value * 255 / scaleMax, rounded, for a value no larger than scaleMax. The
// product fits 32 bits for every maximum up to 2^24 - 1, binary ones
// included; the quotient of a larger one is found one bit at a time, since a
// 64-bit division would link the compiler's division routine and its unwind
// table into the DLL.
inline BYTE ScaledSample(uint32_t value, uint32_t scaleMax) {
    if (scaleMax <= 0xFFFFFFFFu / 256) return static_cast<BYTE>((value * 255 + scaleMax / 2) / scaleMax);
    const uint64_t scaled = uint64_t{value} * 255 + scaleMax / 2;
    unsigned level = 0;
    for (unsigned bit = 128; bit != 0; bit >>= 1) {
        if (uint64_t{level | bit} * scaleMax <= scaled) level |= bit;
    }
    return static_cast<BYTE>(level);
}

// A sample as the host receives it, the value in Wide: 64 bits for text
// samples of any length, 32 for the others. An unscaled sample above
// lastLevel is delivered as lastLevel.
template <typename Wide>
inline BYTE HostSample(Wide value, uint32_t scaleMax, uint32_t lastLevel) {
    if (scaleMax == 0) return value > lastLevel ? static_cast<BYTE>(lastLevel) : static_cast<BYTE>(value);
    if (value > scaleMax) return 255;
    return ScaledSample(static_cast<uint32_t>(value), scaleMax);
}

#endif
