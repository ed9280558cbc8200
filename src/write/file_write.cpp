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

// What the fields set before the rows held, for a write that does not
// complete to put back. PBM keeps dataOffset where the others keep maxValue.
struct HeldFields {
    int32_t privateSize;
    int32_t maxValue;
    int32_t dataOffset;
};

HeldFields Hold(const BYTE* record, const FormatConstants& format) {
    return {Get32(record, kPrivateSize), Get32(record, kMaxValue), DataOffset(record, format)};
}

void PutBack(BYTE* record, const FormatConstants& format, const HeldFields& held) {
    Set32(record, kPrivateSize, held.privateSize);
    Set32(record, kMaxValue, held.maxValue);
    SetDataOffset(record, format, held.dataOffset);
}

// The fields of a completed write; a foreign record becomes the format's own,
// and takes the variant written unless it held the format's choice already.
void MarkWritten(BYTE* record, const FormatConstants& format, bool own, bool keptVariant,
                 int32_t variant) {
    Set32(record, kHost572, 1);
    for (uint32_t offset : kClearedOnWrite) Set32(record, offset, 0);
    Set16(record, kHostWord682, 0);
    if (own) return;
    StampOwner(record, format);
    if (!keptVariant) Set32(record, kAsciiType, variant);
}

}  // namespace

LONG WriteFileRaster(HFILE file, HGLOBAL fileData, LONG_PTR writeContext, GetLineProc getLine,
                     const FormatConstants& format) {
    LockedRecord record(fileData);
    if (record.data() == nullptr) {
        REPORT_FAILURE(ERR_MEMORY, kSiteWriteEntry);
        return kWriteFailed;
    }
    // Each field is set when the write reaches it, so that the host finds it
    // in the record while it hands over the rows, and a write that does not
    // complete puts back the bytes it replaced. A foreign record too short
    // for the format grows first, with zero bytes, so that the writers read
    // width and height inside the block; a longer one is cut, and one of the
    // format's size resized, only once the file is complete, since the bytes
    // a cut drops could not be put back.
    const bool own = record.IsOwn(format);
    const bool keepsVariant = HoldsFormatsVariant(record.data(), record.size(), format);
    const bool growFirst = !own && record.size() < format.recordSize;
    if (growFirst && !record.Resize(format.recordSize)) {
        REPORT_FAILURE(ERR_MEMORY, kSiteWriteEntry);
        return kWriteFailed;
    }
    BYTE* const data = record.data();
    const int32_t variant = keepsVariant ? AsciiType(data) : ReadAsciiTypeSetting(format);

    const HeldFields held = Hold(data, format);
    if (!own) Set32(data, kPrivateSize, format.privateSize);
    if (HasMaxValue(format)) Set32(data, kMaxValue, kWrittenMaxValue);
    char header[kHeaderBufferSize];
    const UINT headerLength = BuildHeader(header, format, variant != 0, Width(data), Height(data));
    _llseek(file, 0, FILE_BEGIN);
    if (_lwrite(file, header, headerLength) != headerLength) {
        PutBack(data, format, held);
        REPORT_FAILURE(ERR_WRITE, kSiteWriteEntry);
        return kWriteFailed;
    }
    SetDataOffset(data, format, static_cast<int32_t>(headerLength));
    const LONG written = variant != 0
                             ? WriteAsciiRaster(file, data, writeContext, getLine, format)
                             : WriteBinaryRaster(file, data, writeContext, getLine, format);
    // A failed writer has reported; a stop by the host is passed on unreported.
    if (written <= 0) {
        PutBack(data, format, held);
        return written;
    }

    // The file holds the whole image. Every field lies inside the format's
    // record, so a foreign record gets them all before its resize; when that
    // fails, the record is still locked and gets its bytes back, and the host
    // is told the write failed.
    const bool resize = !own && !growFirst;
    BYTE replaced[kMaxRecordSize - kHost572];
    const uint32_t replacedBytes = format.recordSize - kHost572;
    if (resize) std::memcpy(replaced, data + kHost572, replacedBytes);
    MarkWritten(data, format, own, keepsVariant, variant);
    if (resize && !record.CutAndRelease(format.recordSize)) {
        std::memcpy(data + kHost572, replaced, replacedBytes);
        PutBack(data, format, held);
        REPORT_FAILURE(ERR_MEMORY, kSiteWriteEntry);
        return kWriteFailed;
    }
    return kWriteComplete;
}
