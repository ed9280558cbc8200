// The benchmark's image: gradients plus noise, deterministic, held by the
// "host" in the row layouts that the module exchanges (PBM one bit per pixel
// with 1 white, PGM one byte, PPM three bytes red, green, blue).
#ifndef K32PNM_BENCH_TEST_IMAGE_H
#define K32PNM_BENCH_TEST_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "module/formats.h"

namespace bench {

struct TestImage {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> bits;  // PBM rows; the padding bits behind the last pixel are 0
    std::vector<uint8_t> gray;  // PGM rows
    std::vector<uint8_t> rgb;   // PPM rows
};

TestImage MakeTestImage(int32_t width, int32_t height);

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
