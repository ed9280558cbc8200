#include "pixels.h"

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

const uint8_t* RowStart(const Image& image, uint32_t y) {
    return image.rows.data() + static_cast<size_t>(RowBytes(image.kind, image.width)) * y;
}

// A value past the palette's last entry shows as that entry.
Rgb PaletteColour(const std::vector<Rgb>& palette, size_t value) {
    return palette[value < palette.size() ? value : palette.size() - 1];
}

}  // namespace

uint64_t RowBytes(PixelKind kind, uint32_t width) {
    switch (kind) {
        case PixelKind::Bilevel: return (static_cast<uint64_t>(width) + 7) / 8;
        case PixelKind::Gray: return width;
        case PixelKind::Rgb: return 3 * static_cast<uint64_t>(width);
    }
    return 0;
}

uint8_t Luma(Rgb colour) {
    return static_cast<uint8_t>((299u * colour.red + 587u * colour.green + 114u * colour.blue +
                                 500u) / 1000u);
}

std::vector<Rgb> DecodeRow(const Image& image, uint32_t y) {
    const uint8_t* row = RowStart(image, y);
    std::vector<Rgb> colours(image.width);
    for (uint32_t x = 0; x < image.width; ++x) {
        switch (image.kind) {
            case PixelKind::Bilevel: {
                size_t bit = (row[x / 8] >> (7 - x % 8)) & 1;
                if (image.palette.empty()) {
                    colours[x] = bit ? kWhite : kBlack;
                } else {
                    colours[x] = PaletteColour(image.palette, bit);
                }
                break;
            }
            case PixelKind::Gray:
                if (image.palette.empty()) {
                    colours[x] = Rgb{row[x], row[x], row[x]};
                } else {
                    colours[x] = PaletteColour(image.palette, row[x]);
                }
                break;
            case PixelKind::Rgb:
                colours[x] = Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
                break;
        }
    }
    return colours;
}

void EncodeRow(PixelKind kind, const std::vector<Rgb>& colours, uint8_t* row) {
    size_t width = colours.size();
    switch (kind) {
        case PixelKind::Bilevel:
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

Image ConvertImage(const Image& image, PixelKind kind) {
    Image converted;
    converted.kind = kind;
    converted.width = image.width;
    converted.height = image.height;
    // Bilevel rows mean the same in every layout; gray values through a
    // palette have to become levels.
    bool sameLayout = kind == image.kind && (kind == PixelKind::Bilevel || image.palette.empty());
    if (sameLayout) {
        converted.rows = image.rows;
        return converted;
    }
    size_t rowBytes = static_cast<size_t>(RowBytes(kind, image.width));
    converted.rows.resize(rowBytes * image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        EncodeRow(kind, DecodeRow(image, y), converted.rows.data() + rowBytes * y);
    }
    return converted;
}

std::vector<uint8_t> RgbPixels(const Image& image) {
    return ConvertImage(image, PixelKind::Rgb).rows;
}
