// The per-format constants: one row per format, used by every operation.
#ifndef K32PNM_MODULE_FORMATS_H
#define K32PNM_MODULE_FORMATS_H

#include <cstdint>

enum FormatId { FMT_PBM = 0, FMT_PGM = 1, FMT_PPM = 2 };
constexpr int kFormatCount = 3;

// Host image-type codes stored in FileData imageType.
enum ImageType : uint32_t {
    IMG_BW = 64,
    IMG_GRAY = 32,
    IMG_PAL16 = 8,
    IMG_PAL256 = 4,
    IMG_RGB = 2,
};

// What tells the host the meaning of a row's pixel values.
enum PaletteKind {
    PALETTE_NONE,         // the samples are RGB levels
    PALETTE_BLACK_WHITE,  // two entries for the bits of a row
    PALETTE_GRAY,         // below maxValue 255 the samples index a gray ramp; they stay unscaled
};

struct FormatConstants {
    FormatId id;
    const char* name;            // "PBM"
    unsigned shortNameId;        // string table
    unsigned longNameId;
    char textDigit;              // magic "P" + digit, text variant
    char binaryDigit;            // binary variant
    uint32_t signature;          // "PBMF" read as a little-endian 32-bit value
    const char* iniSection;      // output-mode setting
    int dialogId;                // save-options template
    int helpContext;
    uint16_t typeCode;           // FormatInfo
    int32_t bitsPerPixel;        // FileData
    int32_t privateSize;         // bytes of format data behind privateVersion
    uint32_t recordSize;         // as the scan allocates it, and as FileWrite adopts
    uint32_t dialogRecordSize;   // as the save-options dialog adopts
    int headerNumbers;           // width, height[, maxValue]
    int samplesPerPixel;         // 0 for PBM: one bit per pixel
    uint32_t dataOffsetAt;       // FileData offset of dataOffset
    ImageType imageType;         // FileData; PGM's is chosen with its gray palette
    PaletteKind palette;
    int dialogHelpResult;        // save-options dialog's answer to WM_HELP; 0 passes it on
};

extern const FormatConstants kFormats[kFormatCount];

inline const FormatConstants& Format(FormatId id) { return kFormats[id]; }

// Bytes of one row as the host exchanges it (before the file's sample width).
inline uint64_t HostRowBytes(const FormatConstants& format, int32_t width) {
    if (format.samplesPerPixel == 0) return (static_cast<uint64_t>(static_cast<uint32_t>(width)) + 7) / 8;
    return static_cast<uint64_t>(format.samplesPerPixel) * static_cast<uint32_t>(width);
}

#endif
