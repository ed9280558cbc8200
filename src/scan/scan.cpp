// GetFileData: recognise a file by its magic, parse its header and describe it
// to the host in a new FileData record.
#include <windows.h>

#include "filedata/filedata.h"
#include "hostapi/report.h"
#include "module/operations.h"
#include "pnm/header_grammar.h"
#include "scan/palette.h"

namespace {

constexpr LONG_PTR kNotThisFormat = 0;
constexpr LONG_PTR kScanFailed = -1;
constexpr int32_t kResolutionScale = 10000;

struct Field32 {
    uint32_t offset;
    int32_t value;
};

struct Field16 {
    uint32_t offset;
    uint16_t value;
};

// Host fields a new record carries with fixed values.
constexpr Field32 kFixedFields32[] = {
    {filedata::kHost572, 1}, {filedata::kHost580, 0}, {filedata::kHost584, 0},
    {filedata::kHost616, 0}, {filedata::kHost648, 0}, {filedata::kHost652, 0},
    {filedata::kHost656, 0}, {filedata::kHost660, 0}, {filedata::kHost692, -1},
    {filedata::kHost696, 0}, {filedata::kHost704, 0}, {filedata::kHost712, 0},
};

constexpr Field16 kFixedFields16[] = {
    {filedata::kHostWord560, 1}, {filedata::kHostWord562, 1}, {filedata::kHostWord682, 0},
};

// Header bytes behind the window come from the file a block at a time, so a
// long comment costs what a raster of its size costs to read.
constexpr UINT kHeaderBlockSize = 16384;

struct HeaderBlock {
    HFILE file;
    UINT fill;  // bytes asked for at a time
    uint8_t bytes[kHeaderBlockSize];
};

// _llseek places the file at a LONG's offsets alone, so the header and the
// raster's first byte must lie in the file's first 2 GiB.
constexpr int64_t kLastSeekable = 0x7FFFFFFF;

// A block read from the position asked for holds a byte there exactly when a
// one-byte read there would give one. A block that cannot be read may still
// hold the bytes the header needs, ahead of one that cannot be had (a bad
// sector behind the header's end): from then on the header is read a byte at
// a time, so the scan fails only where a byte-by-byte scan would.
bool GetHeaderBytes(void* context, int64_t position, const uint8_t** bytes, int32_t* count) {
    HeaderBlock& block = *static_cast<HeaderBlock*>(context);
    while (position <= kLastSeekable) {
        _llseek(block.file, static_cast<LONG>(position), FILE_BEGIN);
        const UINT read = _lread(block.file, block.bytes, block.fill);
        if (read != 0 && read != static_cast<UINT>(HFILE_ERROR)) {
            *bytes = block.bytes;
            *count = static_cast<int32_t>(read);
            return true;
        }
        if (read == 0 || block.fill == 1) break;
        block.fill = 1;
    }
    REPORT_FAILURE(ERR_READ, kSiteScan);
    return false;
}

// The size from the handle behind the HFILE, with its high word: _llseek's
// answer at the end of a file past 2 GiB is a negative LONG, and past 4 GiB
// an error on Windows and the size's low 32 bits under Wine.
bool GetSize(HFILE file, uint64_t* size) {
    DWORD high = 0;
    const DWORD low = GetFileSize(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(file)), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
    *size = uint64_t{high} << 32 | low;
    return true;
}

// Each kind of malformed header is reported from its own line.
LONG_PTR ReportHeaderFailure(pnm::HeaderOutcome outcome) {
    switch (outcome) {
    case pnm::HEADER_NO_WIDTH:
        REPORT_FAILURE(ERR_FORMAT, kSiteScan);
        return kNotThisFormat;
    case pnm::HEADER_NO_HEIGHT:
        REPORT_FAILURE(ERR_FORMAT, kSiteScan);
        return kNotThisFormat;
    case pnm::HEADER_NO_MAXVALUE:
        REPORT_FAILURE(ERR_FORMAT, kSiteScan);
        return kNotThisFormat;
    case pnm::HEADER_NUMBER_TOO_LARGE:
        REPORT_FAILURE(ERR_FORMAT, kSiteScan);
        return kNotThisFormat;
    case pnm::HEADER_MAXVALUE_TOO_LARGE:
        REPORT_FAILURE(ERR_FORMAT, kSiteScan);
        return kNotThisFormat;
    case pnm::HEADER_FETCH_FAILED:
    case pnm::HEADER_OK:
        break;
    }
    return kScanFailed;
}

void StoreHeaderFields(BYTE* record, const FormatConstants& format, bool text,
                       const pnm::HeaderFields& header) {
    using namespace filedata;
    for (const Field32& field : kFixedFields32) Set32(record, field.offset, field.value);
    for (const Field16& field : kFixedFields16) Set16(record, field.offset, field.value);
    Set32(record, kPrivateSize, format.privateSize);
    StampOwner(record, format);
    Set32(record, kBitsPerPixel, format.bitsPerPixel);
    Set32(record, kAsciiType, text ? 1 : 0);
    Set32(record, kWidth, header.width);
    Set32(record, kHeight, header.height);
    if (format.headerNumbers == 3) Set32(record, kMaxValue, header.maxValue);
    SetDataOffset(record, format, static_cast<int32_t>(header.dataOffset));
}

// The display's pixels per inch; none when no display context can be had.
void StoreResolution(BYTE* record) {
    HDC display = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    int x = 0;
    int y = 0;
    if (display != nullptr) {
        x = GetDeviceCaps(display, LOGPIXELSX);
        y = GetDeviceCaps(display, LOGPIXELSY);
        DeleteDC(display);
    }
    filedata::Set32(record, filedata::kXResolution, x * kResolutionScale);
    filedata::Set32(record, filedata::kYResolution, y * kResolutionScale);
}

// Frees the record under construction unless it is handed to the host.
struct RecordOwner {
    HGLOBAL handle;
    ~RecordOwner() {
        if (handle != nullptr) GlobalFree(handle);
    }
};

}  // namespace

LONG_PTR ScanFileHeader(HFILE file, const FormatConstants& format) {
    uint8_t window[pnm::kHeaderWindowSize] = {};
    // A pipe has a size of its own, but no start to go back to.
    uint64_t size = 0;
    if (!GetSize(file, &size) || _llseek(file, 0, FILE_BEGIN) != 0) {
        REPORT_FAILURE(ERR_READ, kSiteScan);
        return kScanFailed;
    }
    const int32_t length = size < pnm::kHeaderWindowSize ? static_cast<int32_t>(size)
                                                         : pnm::kHeaderWindowSize;
    if (_lread(file, window, static_cast<UINT>(length)) != static_cast<UINT>(length)) {
        REPORT_FAILURE(ERR_READ, kSiteScan);
        return kScanFailed;
    }

    bool text = window[0] == 'P' && window[1] == format.textDigit;
    bool binary = window[0] == 'P' && window[1] == format.binaryDigit;
    if (!text && !binary) {
        REPORT_FAILURE(ERR_FORMAT, kSiteScan);
        return kNotThisFormat;
    }

    RecordOwner owner{GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, format.recordSize)};
    if (owner.handle == nullptr) {
        REPORT_FAILURE(ERR_MEMORY, kSiteScan);
        return kScanFailed;
    }
    filedata::LockedRecord record(owner.handle);
    if (record.data() == nullptr) {
        REPORT_FAILURE(ERR_MEMORY, kSiteScan);
        return kScanFailed;
    }

    HeaderBlock block;
    block.file = file;
    block.fill = kHeaderBlockSize;
    pnm::HeaderSource source{window, length, static_cast<int64_t>(size), GetHeaderBytes, &block};
    pnm::HeaderFields header{};
    pnm::HeaderOutcome outcome = pnm::ParseHeader(source, format.headerNumbers, binary, &header);
    if (outcome != pnm::HEADER_OK) return ReportHeaderFailure(outcome);
    // Behind a header of 2 GiB: no seek reaches the raster.
    if (header.dataOffset > kLastSeekable) {
        REPORT_FAILURE(ERR_READ, kSiteScan);
        return kScanFailed;
    }
    // A PGM sample indexes the gray palette made for its maximum, where 0 is
    // black; an RGB sample would be scaled by 255 / 0.
    if (format.palette == PALETTE_NONE && header.maxValue == 0) {
        REPORT_FAILURE(ERR_FORMAT, kSiteScan);
        return kNotThisFormat;
    }

    StoreHeaderFields(record.data(), format, text, header);
    StoreResolution(record.data());
    if (!StoreTypeAndPalette(record.data(), format, header.maxValue)) return kScanFailed;

    HGLOBAL handle = owner.handle;
    owner.handle = nullptr;
    return reinterpret_cast<LONG_PTR>(handle);
}
