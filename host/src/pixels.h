// Images as the host holds them, and the pixel-kind conversions of `convert`.
// Plain data and arithmetic, free of Win32.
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

struct Image {
    PixelKind kind = PixelKind::Gray;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rows;  // height rows of RowBytes(kind, width), top row first
    // Colours of the pixel values, from the record's palette; empty when the
    // values are gray levels or colours themselves.
    std::vector<Rgb> palette;
};

uint64_t RowBytes(PixelKind kind, uint32_t width);

// Rec. 601 luma, rounded.
uint8_t Luma(Rgb colour);

// The colour of every pixel of row y, through the palette where there is one.
std::vector<Rgb> DecodeRow(const Image& image, uint32_t y);

// One row of `kind` from colours: gray by luma, bilevel white from half scale
// (luma 128) up. Padding bits of a bilevel row are 0.
void EncodeRow(PixelKind kind, const std::vector<Rgb>& colours, uint8_t* row);

// The image in the row layout of `kind`, without a palette. Rows that already
// have that layout keep every byte, padding bits included.
Image ConvertImage(const Image& image, PixelKind kind);

// Every pixel as red, green, blue, rows top first.
std::vector<uint8_t> RgbPixels(const Image& image);

#endif
