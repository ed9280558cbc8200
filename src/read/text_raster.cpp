// P1, P2 and P3 rasters: pixels and decimal samples read through a chunk of the
// file, so that the work per byte is a comparison and an index.
#include <cstring>

#include "host/report.h"
#include "read/raster_read.h"
#include "scan/pnm_bytes.h"

constexpr UINT kChunkSize = 16384;

// The chunk belongs to one read, so text reads on several threads do not meet.
struct Chunk {
    HFILE file;
    BYTE bytes[kChunkSize];
    int32_t position;  // index of the byte taken last
    int32_t count;     // bytes of the last fill
};

namespace {

// Above every maxValue a header can hold: all larger samples end up the same.
constexpr uint64_t kSampleCeiling = 0x80000000u;

enum Take { TAKE_BYTE, TAKE_END, TAKE_FAILED };

// The next piece of the raster text; a fill of 0 bytes is the end of the file.
bool Fill(Chunk& chunk) {
    UINT count = _lread(chunk.file, chunk.bytes, kChunkSize);
    if (count == static_cast<UINT>(HFILE_ERROR)) {
        REPORT_FAILURE(ERR_READ, kSiteReader);
        return false;
    }
    chunk.count = static_cast<int32_t>(count);
    return true;
}

inline Take NextByte(Chunk& chunk, BYTE& byte) {
    if (++chunk.position >= chunk.count) {
        if (!Fill(chunk)) return TAKE_FAILED;
        if (chunk.count == 0) return TAKE_END;
        chunk.position = 0;
    }
    byte = chunk.bytes[chunk.position];
    return TAKE_BYTE;
}

// The first byte of the next pixel or sample, behind any whitespace.
bool TakeUnitStart(Chunk& chunk, BYTE& byte) {
    Take take;
    do take = NextByte(chunk, byte);
    while (take == TAKE_BYTE && pnm::IsSpace(byte));
    if (take == TAKE_END) REPORT_FAILURE(ERR_READ, kSiteReader);
    return take == TAKE_BYTE;
}

// One byte per pixel: "0" is white and sets its bit, "1" black.
bool FillBitRow(RasterRead& read) {
    std::memset(read.row, 0, read.rowBytes);
    for (int32_t pixel = 0; pixel < read.width; ++pixel) {
        BYTE byte;
        if (!TakeUnitStart(*read.chunk, byte)) return false;
        if (byte == '0') {
            read.row[pixel >> 3] |= static_cast<BYTE>(0x80 >> (pixel & 7));
        } else if (byte != '1') {
            REPORT_FAILURE(ERR_READ, kSiteReader);
            return false;
        }
    }
    return true;
}

// Decimal samples. The byte that ends a number is used up whatever it is, and
// the end of the file ends the number too.
bool FillSampleRow(RasterRead& read) {
    Chunk& chunk = *read.chunk;
    for (uint32_t k = 0; k < read.rowBytes; ++k) {
        BYTE byte;
        if (!TakeUnitStart(chunk, byte)) return false;
        if (!pnm::IsDigit(byte)) {
            REPORT_FAILURE(ERR_READ, kSiteReader);
            return false;
        }
        uint64_t value = 0;
        Take take;
        do {
            value = value * 10 + (byte - '0');
            if (value > kSampleCeiling) value = kSampleCeiling;
            take = NextByte(chunk, byte);
        } while (take == TAKE_BYTE && pnm::IsDigit(byte));
        if (take == TAKE_FAILED) return false;
        read.row[k] = HostSample(value, read.scaleMax);
    }
    return true;
}

}  // namespace

LONG ReadTextRaster(RasterRead& read, const FormatConstants& format) {
    Chunk chunk;
    chunk.file = read.file;
    chunk.position = -1;
    if (!Fill(chunk)) return kReadFailed;
    read.chunk = &chunk;
    return DeliverRows(read, format.samplesPerPixel == 0 ? FillBitRow : FillSampleRow);
}
