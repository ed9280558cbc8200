#include "scan/palette.h"

#include "filedata/filedata.h"
#include "host/report.h"

namespace {

constexpr WORD kPaletteVersion = 0x300;
constexpr int32_t kFirstUnpalettedMaxValue = 255;
constexpr int kLargestPalette = 256;
constexpr size_t kBlackWhiteBlockSize = 16;

// LOGPALETTE with room for its entries.
template <int Entries>
struct PaletteDescription {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY entries[Entries];
};

static_assert(sizeof(PaletteDescription<2>) <= kBlackWhiteBlockSize, "two entries fit the block");

// The maxValues up to `upTo` share a palette size and a ramp from black over
// `ramp` steps; the entries behind the ramp stay white.
struct GrayBand {
    int32_t upTo;
    int entries;
    int ramp;
    ImageType imageType;
};

// Ends at 254: from 255 on samples are gray levels, not indices.
constexpr GrayBand kGrayBands[] = {
    {4, 16, 3, IMG_PAL16},      {8, 16, 7, IMG_PAL16},      {16, 16, 15, IMG_PAL16},
    {32, 256, 31, IMG_PAL256},  {64, 256, 63, IMG_PAL256},  {128, 256, 127, IMG_PAL256},
    {254, 256, 255, IMG_PAL256},
};

// maxValue below 255; zero and negative values take the first band.
const GrayBand& BandOf(int32_t maxValue) {
    const GrayBand* band = kGrayBands;
    while (maxValue > band->upTo) ++band;
    return *band;
}

void SetPalette(BYTE* record, ImageType imageType, HPALETTE palette) {
    filedata::Set32(record, filedata::kImageType, static_cast<int32_t>(imageType));
    filedata::Set32(record, filedata::kPalette,
                    static_cast<int32_t>(reinterpret_cast<uintptr_t>(palette)));
}

}  // namespace

HPALETTE CreateBlackWhitePalette() {
    auto* description = static_cast<PaletteDescription<2>*>(
        GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kBlackWhiteBlockSize));
    if (description == nullptr) {
        REPORT_FAILURE(ERR_MEMORY, kSiteScan);
        return nullptr;
    }
    description->palVersion = kPaletteVersion;
    description->palNumEntries = 2;
    description->entries[0] = PALETTEENTRY{0, 0, 0, 0};
    description->entries[1] = PALETTEENTRY{255, 255, 255, 0};
    HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(description));
    if (palette == nullptr) REPORT_FAILURE(ERR_MEMORY, kSiteScan);
    GlobalFree(description);
    return palette;
}

bool CreateGrayPalette(int32_t maxValue, BYTE* record) {
    if (maxValue >= kFirstUnpalettedMaxValue) {
        SetPalette(record, IMG_GRAY, nullptr);
        return true;
    }
    const GrayBand& band = BandOf(maxValue);
    PaletteDescription<kLargestPalette> description;
    description.palVersion = kPaletteVersion;
    description.palNumEntries = static_cast<WORD>(band.entries);
    for (int k = 0; k < band.entries; ++k) {
        BYTE gray = k < band.ramp ? static_cast<BYTE>(k * 255 / band.ramp) : 255;
        description.entries[k] = PALETTEENTRY{gray, gray, gray, 0};
    }
    HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&description));
    if (palette == nullptr) {
        REPORT_FAILURE(ERR_MEMORY, kSiteScan);
        return false;
    }
    SetPalette(record, band.imageType, palette);
    return true;
}

int GrayPaletteEntries(int32_t maxValue) {
    return maxValue >= kFirstUnpalettedMaxValue ? 0 : BandOf(maxValue).entries;
}

bool StoreTypeAndPalette(BYTE* record, const FormatConstants& format, int32_t maxValue) {
    switch (format.palette) {
    case PALETTE_GRAY:
        return CreateGrayPalette(maxValue, record);
    case PALETTE_BLACK_WHITE: {
        HPALETTE palette = CreateBlackWhitePalette();
        SetPalette(record, format.imageType, palette);
        return palette != nullptr;
    }
    case PALETTE_NONE:
        break;
    }
    SetPalette(record, format.imageType, nullptr);
    return true;
}
