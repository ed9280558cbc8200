#include "moduleapi/file_data.h"

#include <cstring>

#include "filedata/filedata.h"

namespace {

// A host record ends where a format's private data would begin.
constexpr SIZE_T kHostRecordSize = filedata::kAsciiType;

// maxValue, where the tail has room for it before dataOffset.
constexpr int32_t kTailWithMaxValue = 12;

struct KindBits {
    PixelKind kind;
    int32_t bitsPerPixel;
    uint32_t imageType;
};
constexpr KindBits kKindBits[] = {
    {PixelKind::Bilevel, 1, IMG_BW}, {PixelKind::Gray, 8, IMG_GRAY}, {PixelKind::Rgb, 24, IMG_RGB}};

struct TypeName {
    uint32_t imageType;
    const char* name;
};
constexpr TypeName kTypeNames[] = {{IMG_BW, "IMG_BW"},       {IMG_GRAY, "IMG_GRAY"},
                                   {IMG_PAL16, "IMG_PAL16"}, {IMG_PAL256, "IMG_PAL256"},
                                   {IMG_RGB, "IMG_RGB"}};

}  // namespace

FileDataFields ReadFileData(HGLOBAL record) {
    using namespace filedata;
    FileDataFields fields;
    SIZE_T size = GlobalSize(record);
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(record));
    if (data == nullptr) return fields;
    if (size < kHostRecordSize) {
        GlobalUnlock(record);
        return fields;
    }
    fields.bitsPerPixel = Get32(data, kBitsPerPixel);
    fields.width = Get32(data, kWidth);
    fields.height = Get32(data, kHeight);
    fields.xResolution = Get32(data, kXResolution);
    fields.yResolution = Get32(data, kYResolution);
    fields.imageType = static_cast<uint32_t>(Get32(data, kImageType));
    fields.palette = reinterpret_cast<HPALETTE>(static_cast<LONG_PTR>(Get32(data, kPalette)));
    fields.privateSize = Get32(data, kPrivateSize);
    // The tail is read only as far as the record reaches.
    uint64_t tailEnd = static_cast<uint64_t>(kAsciiType) + static_cast<uint32_t>(fields.privateSize);
    if (fields.privateSize >= 8 && tailEnd <= size) {
        fields.asciiType = Get32(data, kAsciiType);
        fields.dataOffset = Get32(data, static_cast<uint32_t>(tailEnd - 4));
        fields.hasMaxValue = fields.privateSize >= kTailWithMaxValue;
        if (fields.hasMaxValue) fields.maxValue = Get32(data, kMaxValue);
    }
    GlobalUnlock(record);
    return fields;
}

void SetAsciiType(HGLOBAL record, int32_t asciiType) {
    BYTE* data = static_cast<BYTE*>(GlobalLock(record));
    if (data == nullptr) return;
    filedata::Set32(data, filedata::kAsciiType, asciiType);
    GlobalUnlock(record);
}

HGLOBAL NewHostRecord(PixelKind kind, uint32_t width, uint32_t height,
                      const FileDataFields& resolutionFrom) {
    using namespace filedata;
    HGLOBAL record = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kHostRecordSize);
    if (record == nullptr) return nullptr;
    BYTE* data = static_cast<BYTE*>(GlobalLock(record));
    if (data == nullptr) {
        GlobalFree(record);
        return nullptr;
    }
    for (const KindBits& kindBits : kKindBits) {
        if (kindBits.kind != kind) continue;
        Set32(data, kBitsPerPixel, kindBits.bitsPerPixel);
        Set32(data, kImageType, static_cast<int32_t>(kindBits.imageType));
    }
    Set32(data, kWidth, static_cast<int32_t>(width));
    Set32(data, kHeight, static_cast<int32_t>(height));
    Set32(data, kXResolution, resolutionFrom.xResolution);
    Set32(data, kYResolution, resolutionFrom.yResolution);
    GlobalUnlock(record);
    return record;
}

HGLOBAL CopyFileData(HGLOBAL record) {
    SIZE_T size = GlobalSize(record);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (copy == nullptr) return nullptr;
    const void* from = GlobalLock(record);
    void* to = GlobalLock(copy);
    if (from != nullptr && to != nullptr) std::memcpy(to, from, size);
    if (from != nullptr) GlobalUnlock(record);
    if (to != nullptr) GlobalUnlock(copy);
    if (from == nullptr || to == nullptr) {
        GlobalFree(copy);
        return nullptr;
    }
    return copy;
}

void FreeFileData(HGLOBAL record) {
    if (record == nullptr) return;
    FileDataFields fields = ReadFileData(record);
    if (fields.palette != nullptr) DeleteObject(fields.palette);
    GlobalFree(record);
}

bool RecordPixelKind(const FileDataFields& fields, PixelKind& kind) {
    for (const KindBits& kindBits : kKindBits) {
        if (kindBits.bitsPerPixel == fields.bitsPerPixel) {
            kind = kindBits.kind;
            return true;
        }
    }
    return false;
}

std::vector<Rgb> PaletteColours(HPALETTE palette) {
    std::vector<Rgb> colours;
    if (palette == nullptr) return colours;
    UINT count = GetPaletteEntries(palette, 0, 0, nullptr);
    std::vector<PALETTEENTRY> entries(count);
    if (count == 0 || GetPaletteEntries(palette, 0, count, entries.data()) != count) return colours;
    for (const PALETTEENTRY& entry : entries) {
        colours.push_back(Rgb{entry.peRed, entry.peGreen, entry.peBlue});
    }
    return colours;
}

const char* ImageTypeName(uint32_t imageType) {
    for (const TypeName& typeName : kTypeNames) {
        if (typeName.imageType == imageType) return typeName.name;
    }
    return "image type";
}
