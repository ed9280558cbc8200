// The AVX-512 pixel scanner's instances, alone compiled for its instructions
// (tests/CMakeLists.txt).
#include "pixel_scanners.h"

#include "blockscan/pixel_scan_avx512.h"

namespace pixelscanners {

template <>
uint32_t TakeAvx512Pext<uint32_t>(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                  uint32_t pixel, uint32_t width) {
    return pixelscan::TakePixelBlocks<uint32_t, pixelscan::Avx512Pixels<pixelscan::Avx512PixelLanes32>>(
        next, end, row, pixel, width);
}

template <>
uint32_t TakeAvx512Pext<uint64_t>(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                  uint32_t pixel, uint32_t width) {
    return pixelscan::TakePixelBlocks<uint64_t, pixelscan::Avx512Pixels<pixelscan::Avx512PixelLanes64>>(
        next, end, row, pixel, width);
}

}  // namespace pixelscanners
