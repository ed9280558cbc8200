/*
 * Converts rows of pixels between bilevel, gray and RGB by way of an array of colours: DecodeRow
 * turns the stored bytes into colours and EncodeRow turns colours into the bytes of the wanted
 * kind. NeedsConversion tells a caller when that round trip can be skipped, and ShowsGray whether
 * one gray channel can hold the result. Nothing is kept between calls, and the caller supplies
 * both buffers.
 */
#include "moduleapi/pixels.h"

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// A value past the palette's last entry shows as that entry.
Rgb PaletteColour(const std::vector<Rgb>& palette, size_t value) {
    // The palette must not be empty, or size() - 1 would wrap round; DecodeRow tests for that
    // first. With 16 entries, value 200 gives entry 15.
    return palette[value < palette.size() ? value : palette.size() - 1];
}

}  // namespace

uint64_t RowBytes(PixelKind kind, uint32_t width) {
    switch (kind) {
        // Widened before the addition, so a width near the 32-bit limit cannot wrap. A width of 10
        // needs (10 + 7) / 8 = 2 bytes.
        case PixelKind::Bilevel: return (static_cast<uint64_t>(width) + 7) / 8;
        case PixelKind::Gray: return width;
        case PixelKind::Rgb: return 3 * static_cast<uint64_t>(width);
    }
    return 0;
}

uint8_t Luma(Rgb colour) {
    // The weights add up to 1000 and the 500 rounds to nearest. Pure red gives (76245 + 500) /
    // 1000 = 76, and white gives 255, so the result fits a byte.
    return static_cast<uint8_t>((299u * colour.red + 587u * colour.green + 114u * colour.blue +
                                 500u) / 1000u);
}

void DecodeRow(const RowLayout& layout, const uint8_t* row, Rgb* colours) {
    const std::vector<Rgb>& palette = layout.palette;
    for (uint32_t x = 0; x < layout.width; ++x) {
        switch (layout.kind) {
            case PixelKind::Bilevel: {
                // Pixel 0 is the top bit of byte 0. Pixel 10 is in byte 1, shifted right by 7 - 2
                // = 5.
                size_t bit = (row[x / 8] >> (7 - x % 8)) & 1;
                if (palette.empty()) {
                    colours[x] = bit ? kWhite : kBlack;
                } else {
                    colours[x] = PaletteColour(palette, bit);
                }
                break;
            }
            case PixelKind::Gray:
                if (palette.empty()) {
                    colours[x] = Rgb{row[x], row[x], row[x]};
                } else {
                    colours[x] = PaletteColour(palette, row[x]);
                }
                break;
            case PixelKind::Rgb:
                colours[x] = Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
                break;
        }
    }
}

void EncodeRow(PixelKind kind, const Rgb* colours, size_t width, uint8_t* row) {
    switch (kind) {
        case PixelKind::Bilevel:
            // The loop below only sets bits, so old buffer contents must be cleared first; this
            // also leaves the padding bits 0.
            for (size_t i = 0; i < (width + 7) / 8; ++i) row[i] = 0;
            for (size_t x = 0; x < width; ++x) {
                if (Luma(colours[x]) >= 128) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
            break;
        case PixelKind::Gray:
            for (size_t x = 0; x < width; ++x) row[x] = Luma(colours[x]);
            break;
        case PixelKind::Rgb:
            for (size_t x = 0; x < width; ++x) {
                row[3 * x] = colours[x].red;
                row[3 * x + 1] = colours[x].green;
                row[3 * x + 2] = colours[x].blue;
            }
            break;
    }
}

bool NeedsConversion(const RowLayout& from, PixelKind kind) {
    // Bilevel rows mean the same in every layout; gray values through a
    // palette have to become levels.
    return !(kind == from.kind && (kind == PixelKind::Bilevel || from.palette.empty()));
}

bool ShowsGray(const RowLayout& layout) {
    if (layout.kind == PixelKind::Rgb) return false;
    // Every entry counts, even one that no pixel uses. An empty palette passes, since bilevel and
    // gray values then decode to equal components.
    for (const Rgb& colour : layout.palette) {
        if (colour.red != colour.green || colour.green != colour.blue) return false;
    }
    return true;
}
