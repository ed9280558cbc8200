// The host's FileData record: fixed offsets into one block of movable global
// memory. The module works on the locked pointer and touches only these fields.
#ifndef K32PNM_FILEDATA_H
#define K32PNM_FILEDATA_H

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "module/formats.h"

namespace filedata {

// Host words and fields that the module only sets to constants.
constexpr uint32_t kHostWord560 = 560;
constexpr uint32_t kHostWord562 = 562;
constexpr uint32_t kHost572 = 572;
constexpr uint32_t kHost576 = 576;
constexpr uint32_t kHost580 = 580;
constexpr uint32_t kHost584 = 584;
constexpr uint32_t kHost616 = 616;
constexpr uint32_t kHost648 = 648;
constexpr uint32_t kHost652 = 652;
constexpr uint32_t kHost656 = 656;
constexpr uint32_t kHost660 = 660;
constexpr uint32_t kHostWord682 = 682;
constexpr uint32_t kHost692 = 692;
constexpr uint32_t kHost696 = 696;
constexpr uint32_t kHost704 = 704;
constexpr uint32_t kHost712 = 712;

// Image description.
constexpr uint32_t kBitsPerPixel = 588;
constexpr uint32_t kWidth = 592;
constexpr uint32_t kHeight = 596;
constexpr uint32_t kXResolution = 600;
constexpr uint32_t kYResolution = 604;
constexpr uint32_t kImageType = 608;
constexpr uint32_t kPalette = 612;
constexpr uint32_t kPrivateSize = 684;

// Private tail of the owning format.
constexpr uint32_t kSignature = 730;
constexpr uint32_t kPrivateVersion = 734;
constexpr uint32_t kAsciiType = 736;
constexpr uint32_t kMaxValue = 740;  // PGM, PPM; PBM keeps dataOffset here

constexpr uint16_t kPrivateVersionValue = 400;

inline int32_t Get32(const BYTE* record, uint32_t offset) {
    int32_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

inline void Set32(BYTE* record, uint32_t offset, int32_t value) {
    std::memcpy(record + offset, &value, sizeof value);
}

inline uint16_t Get16(const BYTE* record, uint32_t offset) {
    uint16_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

inline void Set16(BYTE* record, uint32_t offset, uint16_t value) {
    std::memcpy(record + offset, &value, sizeof value);
}

inline int32_t Width(const BYTE* record) { return Get32(record, kWidth); }
inline int32_t Height(const BYTE* record) { return Get32(record, kHeight); }
inline int32_t AsciiType(const BYTE* record) { return Get32(record, kAsciiType); }

inline int32_t DataOffset(const BYTE* record, const FormatConstants& format) {
    return Get32(record, format.dataOffsetAt);
}

inline void SetDataOffset(BYTE* record, const FormatConstants& format, int32_t offset) {
    Set32(record, format.dataOffsetAt, offset);
}

// The record's private tail belongs to this format: the block holds the
// format's whole record and carries its signature. The signature of a shorter
// block is not read, so nothing outside the block ever is.
inline bool IsOwnRecord(const BYTE* record, size_t size, const FormatConstants& format) {
    return size >= format.recordSize &&
           static_cast<uint32_t>(Get32(record, kSignature)) == format.signature;
}

// The block carries the format's signature and holds asciiType, so the
// variant it names is this format's choice, even where the block is too short
// for the whole record.
inline bool HoldsFormatsVariant(const BYTE* record, size_t size, const FormatConstants& format) {
    return size >= kAsciiType + sizeof(int32_t) &&
           static_cast<uint32_t>(Get32(record, kSignature)) == format.signature;
}

// Marks the private tail as this format's: its size, signature and version.
inline void StampOwner(BYTE* record, const FormatConstants& format) {
    Set32(record, kPrivateSize, format.privateSize);
    Set32(record, kSignature, static_cast<int32_t>(format.signature));
    Set16(record, kPrivateVersion, kPrivateVersionValue);
}

// Holds a host record locked for the length of one call and unlocks it on
// every way out. A null data() means the record could not be locked, or was
// left unlocked by a failed Resize.
class LockedRecord {
public:
    explicit LockedRecord(HGLOBAL handle)
        : handle_(handle),
          data_(static_cast<BYTE*>(GlobalLock(handle))),
          size_(data_ != nullptr ? GlobalSize(handle) : 0) {}
    ~LockedRecord() {
        if (data_ != nullptr) GlobalUnlock(handle_);
    }
    LockedRecord(const LockedRecord&) = delete;
    LockedRecord& operator=(const LockedRecord&) = delete;

    BYTE* data() const { return data_; }
    // The bytes of the block; the module touches none beyond them.
    size_t size() const { return size_; }
    bool IsOwn(const FormatConstants& format) const {
        return data_ != nullptr && IsOwnRecord(data_, size_, format);
    }

    // Resizes the block to exactly newSize: added bytes are zero, a longer
    // record is cut. The record is unlocked for the resize; on failure it stays
    // unlocked (and, when the resize itself failed, unchanged) and false is
    // returned.
    bool Resize(uint32_t newSize);

    // Cuts a block of at least newSize bytes to newSize, which keeps every
    // byte below it, without unlocking it first (a locked block may be
    // resized), and then unlocks it: nothing of it is needed afterwards.
    // When the cut fails the block is as it was and still locked, so that
    // data() can put back what the call changed, and false is returned.
    bool CutAndRelease(uint32_t newSize);

private:
    HGLOBAL handle_;
    BYTE* data_;
    size_t size_;
};

}  // namespace filedata

#endif
