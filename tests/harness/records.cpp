// Records as the host holds them: movable global memory.
#include <cstring>

#include "harness/harness.h"
#include "harness/record_offsets.h"

std::vector<BYTE> RecordBytes(HGLOBAL record) {
    size_t size = GlobalSize(record);
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(record));
    std::vector<BYTE> bytes(data, data + size);
    GlobalUnlock(record);
    return bytes;
}

size_t RecordSize(HGLOBAL record) { return GlobalSize(record); }

int LockCount(HGLOBAL record) { return static_cast<int>(GlobalFlags(record) & GMEM_LOCKCOUNT); }

HGLOBAL NewHostRecord(size_t size) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size); }

void FreeHostRecord(HGLOBAL record) { GlobalFree(record); }

void FreeScannedRecord(HGLOBAL record) {
    auto palette = reinterpret_cast<HPALETTE>(
        static_cast<UINT_PTR>(static_cast<uint32_t>(RecordField32(record, offsets::kPaletteAt))));
    if (palette != nullptr) DeleteObject(palette);
    GlobalFree(record);
}

namespace {

template <typename Field>
Field RecordField(HGLOBAL record, uint32_t offset) {
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(record));
    Field value;
    std::memcpy(&value, data + offset, sizeof value);
    GlobalUnlock(record);
    return value;
}

}  // namespace

int32_t RecordField32(HGLOBAL record, uint32_t offset) { return RecordField<int32_t>(record, offset); }

uint16_t RecordField16(HGLOBAL record, uint32_t offset) { return RecordField<uint16_t>(record, offset); }

void SetRecordField32(HGLOBAL record, uint32_t offset, int32_t value) {
    BYTE* data = static_cast<BYTE*>(GlobalLock(record));
    std::memcpy(data + offset, &value, sizeof value);
    GlobalUnlock(record);
}

std::vector<PALETTEENTRY> PaletteEntries(HPALETTE palette) {
    UINT count = GetPaletteEntries(palette, 0, 0, nullptr);
    std::vector<PALETTEENTRY> entries(count);
    if (count > 0) GetPaletteEntries(palette, 0, count, entries.data());
    return entries;
}
