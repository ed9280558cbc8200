// FileRead: check that the record and the context are this format's, then hand
// the raster to the text or the binary reader.
#include <windows.h>

#include "filedata/filedata.h"
#include "hostapi/report.h"
#include "module/operations.h"
#include "read/raster_read.h"
#include "scan/palette.h"

namespace {

constexpr LONG kContextVersion = 1;
constexpr uint64_t kSpareRowBytes = 16;
constexpr uint64_t kLargestBlock = 0xFFFFFFFFu;
constexpr int32_t kLevelMaxValue = 255;  // samples already are the host's levels

// 0 when the samples reach the host unchanged: maxValue 255 or 0, and PGM below
// 255, whose samples index its gray palette.
uint32_t ScaleMaxValue(const FormatConstants& format, int32_t maxValue) {
    if (maxValue <= 0 || maxValue == kLevelMaxValue) return 0;
    if (maxValue < kLevelMaxValue && format.palette == PALETTE_GRAY) return 0;
    return static_cast<uint32_t>(maxValue);
}

// Unscaled PGM samples index the gray palette the scan made for maxValue; one
// past its last entry would have the host read behind the palette.
uint32_t LastLevel(const FormatConstants& format, int32_t maxValue) {
    if (format.palette != PALETTE_GRAY) return kLargestLevel;
    int entries = GrayPaletteEntries(maxValue);
    return entries == 0 ? kLargestLevel : static_cast<uint32_t>(entries - 1);
}

// The row buffer of one read, freed on every way out.
class RowBuffer {
public:
    RowBuffer() = default;
    ~RowBuffer() {
        if (data_ != nullptr) GlobalFree(data_);
    }
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;

    // A row of `rowBytes` and the spare bytes behind it; false after a report.
    // A negative width describes no row at all.
    bool Allocate(int32_t width, uint64_t rowBytes) {
        if (width < 0 || rowBytes + kSpareRowBytes > kLargestBlock) {
            REPORT_FAILURE(ERR_MEMORY, kSiteReader);
            return false;
        }
        size_t size = static_cast<size_t>(rowBytes + kSpareRowBytes);
        data_ = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size));
        if (data_ == nullptr) {
            REPORT_FAILURE(ERR_MEMORY, kSiteReader);
            return false;
        }
        return true;
    }

    BYTE* data() const { return data_; }

private:
    BYTE* data_ = nullptr;
};

}  // namespace

LONG ReadFileRaster(HFILE file, HGLOBAL fileData, ReadContext* context, PutLineProc putLine,
                    const FormatConstants& format) {
    filedata::LockedRecord record(fileData);
    if (record.data() == nullptr) {
        REPORT_FAILURE(ERR_UNSUPPORTED, kSiteReadEntry);
        return kReadFailed;
    }
    const BYTE* data = record.data();
    if (!record.IsOwn(format)) {
        REPORT_FAILURE(ERR_UNSUPPORTED, kSiteReadEntry);
        return kReadFailed;
    }
    if (context == nullptr || context->version != kContextVersion) {
        REPORT_FAILURE(ERR_UNSUPPORTED, kSiteReadEntry);
        return kReadFailed;
    }

    bool text = filedata::AsciiType(data) != 0;
    int32_t width = filedata::Width(data);
    int32_t maxValue = format.headerNumbers == 3 ? filedata::Get32(data, filedata::kMaxValue) : 0;
    uint64_t rowBytes = HostRowBytes(format, width);
    // Binary samples above maxValue 255 take two bytes.
    uint32_t sampleBytes = !text && maxValue > kLevelMaxValue ? 2 : 1;
    uint64_t fileRowBytes = rowBytes * sampleBytes;

    // An image without rows needs no row, however wide it is.
    RowBuffer buffer;
    if (filedata::Height(data) > 0 && !buffer.Allocate(width, fileRowBytes)) return kReadFailed;
    RasterRead read{file,
                    data,
                    context,
                    putLine,
                    width,
                    static_cast<uint32_t>(rowBytes),
                    sampleBytes,
                    static_cast<uint32_t>(fileRowBytes),
                    ScaleMaxValue(format, maxValue),
                    LastLevel(format, maxValue),
                    buffer.data(),
                    nullptr};
    _llseek(file, filedata::DataOffset(data, format), FILE_BEGIN);
    return text ? ReadTextRaster(read, format) : ReadBinaryRaster(read, format);
}
