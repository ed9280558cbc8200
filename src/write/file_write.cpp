// FileWrite: choose the variant, write the header, hand over to the raster
// writer, and on success record in FileData what was written.
#include <windows.h>

#include <cstring>

#include "filedata/filedata.h"
#include "hostapi/report.h"
#include "module/operations.h"
#include "options/ascii_setting.h"
#include "write/header.h"
#include "write/raster_writers.h"

namespace {

using namespace filedata;

// The host's fields a completed write resets; 656 and 660 stay as they are.
constexpr uint32_t kClearedOnWrite[] = {kHost576, kHost580, kHost584, kHost616, kHost648, kHost652};

// The largest record a format writes; every field a write sets lies below it.
constexpr uint32_t kMaxRecordSize = 748;

void MarkWritten(BYTE* record) {
    Set32(record, kHost572, 1);
    for (uint32_t offset : kClearedOnWrite) Set32(record, offset, 0);
    Set16(record, kHostWord682, 0);
}

}  // namespace

LONG WriteFileRaster(HFILE file, HGLOBAL fileData, LONG_PTR writeContext, GetLineProc getLine,
                     const FormatConstants& format) {
    LockedRecord record(fileData);
    if (record.data() == nullptr) {
        REPORT_FAILURE(ERR_MEMORY, kSiteWriteEntry);
        return kWriteFailed;
    }
    // The record changes only once the file is complete, so that a write that
    // fails leaves it as the host handed it in. A foreign record too short for
    // the format grows first, with zero bytes, so that the writers read width
    // and height inside the block; every other one is resized at the end.
    const bool own = record.IsOwn(format);
    const bool growFirst = !own && record.size() < format.recordSize;
    if (growFirst && !record.Resize(format.recordSize)) {
        REPORT_FAILURE(ERR_MEMORY, kSiteWriteEntry);
        return kWriteFailed;
    }
    const int32_t variant = own ? AsciiType(record.data()) : ReadAsciiTypeSetting(format);
    const BYTE* data = record.data();

    char header[kHeaderBufferSize];
    const UINT headerLength = BuildHeader(header, format, variant != 0, Width(data), Height(data));
    _llseek(file, 0, FILE_BEGIN);
    if (_lwrite(file, header, headerLength) != headerLength) {
        REPORT_FAILURE(ERR_WRITE, kSiteWriteEntry);
        return kWriteFailed;
    }
    const LONG written = variant != 0
                             ? WriteAsciiRaster(file, data, writeContext, getLine, format)
                             : WriteBinaryRaster(file, data, writeContext, getLine, format);
    // A failed writer has reported; a stop by the host is passed on unreported.
    if (written <= 0) return written;

    // The file holds the whole image. Every field the write sets lies inside
    // the format's record, so a longer foreign record gets them before it is
    // cut to that size; when the cut fails, the bytes they replaced are put
    // back and the host is told the write failed, with its record as it was.
    BYTE* done = record.data();
    const bool cut = !own && !growFirst;
    BYTE replaced[kMaxRecordSize - kHost572];
    const uint32_t replacedBytes = format.recordSize - kHost572;
    if (cut) std::memcpy(replaced, done + kHost572, replacedBytes);
    if (HasMaxValue(format)) Set32(done, kMaxValue, kWrittenMaxValue);
    SetDataOffset(done, format, static_cast<int32_t>(headerLength));
    MarkWritten(done);
    if (!own) {
        StampOwner(done, format);
        Set32(done, kAsciiType, variant);
    }
    if (cut && !record.CutAndRelease(format.recordSize)) {
        if (record.data() != nullptr) std::memcpy(record.data() + kHost572, replaced, replacedBytes);
        REPORT_FAILURE(ERR_MEMORY, kSiteWriteEntry);
        return kWriteFailed;
    }
    return kWriteComplete;
}
