// The benchmark's images, deterministic, held by the "host" in the row layouts
// that the module exchanges (PBM one bit per pixel with 1 white, PGM one byte,
// PPM three bytes red, green, blue): gradients with a little noise, kind to a
// processor's branch prediction, and uniform noise, which is not.
#ifndef K32PNM_BENCH_TEST_IMAGE_H
#define K32PNM_BENCH_TEST_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "module/formats.h"

namespace bench {

enum Texture { TEXTURE_SMOOTH, TEXTURE_NOISE };

inline constexpr Texture kTextures[] = {TEXTURE_SMOOTH, TEXTURE_NOISE};

const char* TextureName(Texture texture);  // "smooth", "noise"

struct TestImage {
    Texture texture;
    int32_t width;
    int32_t height;
    std::vector<uint8_t> bits;  // PBM rows; the padding bits behind the last pixel are 0
    std::vector<uint8_t> gray;  // PGM rows
    std::vector<uint8_t> rgb;   // PPM rows
};

TestImage MakeTestImage(Texture texture, int32_t width, int32_t height);

// Bytes of one host row of the format.
size_t RowBytes(FormatId format, int32_t width);
const uint8_t* HostRow(const TestImage& image, FormatId format, int32_t row);

// One of the six file variants.
struct Variant {
    const char* magic;  // "P1" .. "P6"
    FormatId format;
    bool text;
};

inline constexpr Variant kVariants[] = {
    {"P1", FMT_PBM, true},  {"P2", FMT_PGM, true},  {"P3", FMT_PPM, true},
    {"P4", FMT_PBM, false}, {"P5", FMT_PGM, false}, {"P6", FMT_PPM, false},
};

}  // namespace bench

#endif
