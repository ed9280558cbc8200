// Rows as the host holds them, and the pixel-kind conversions of `convert`,
// one row at a time. Plain data and arithmetic, free of Win32.
#ifndef PNMHOST_PIXELS_H
#define PNMHOST_PIXELS_H

#include <cstddef>
#include <cstdint>
#include <vector>

// The three row layouts that the module exchanges with the host: bilevel one
// bit per pixel, most significant bit first, 1 white; gray one byte per pixel;
// RGB three bytes per pixel, red first.
enum class PixelKind { Bilevel, Gray, Rgb };

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// What the bytes of a row mean.
struct RowLayout {
    PixelKind kind = PixelKind::Gray;
    uint32_t width = 0;
    // Colours of the pixel values, from the record's palette; empty when the
    // values are gray levels or colours themselves.
    std::vector<Rgb> palette;
};

uint64_t RowBytes(PixelKind kind, uint32_t width);

// Rec. 601 luma, rounded.
uint8_t Luma(Rgb colour);

// The colour of every pixel of a row, through the palette where there is one.
void DecodeRow(const RowLayout& layout, const uint8_t* row, Rgb* colours);

// One row of `kind` from `width` colours: gray by luma, bilevel white from
// half scale (luma 128) up. Padding bits of a bilevel row are 0.
void EncodeRow(PixelKind kind, const Rgb* colours, size_t width, uint8_t* row);

// True when rows of `from` must be decoded to become rows of `kind`; false
// when they keep every byte, padding bits included.
bool NeedsConversion(const RowLayout& from, PixelKind kind);

// True when every pixel of the layout shows as a gray level.
bool ShowsGray(const RowLayout& layout);

#endif
