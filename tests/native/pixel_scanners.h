// The AVX2 and the AVX-512 pixel scanners with pext at both block widths,
// each compiled in a file of its own for its instructions
// (pixel_avx2_scanner.cpp, pixel_avx512_scanner.cpp).
#ifndef K32PNM_TESTS_NATIVE_PIXEL_SCANNERS_H
#define K32PNM_TESTS_NATIVE_PIXEL_SCANNERS_H

#include <cstdint>

namespace pixelscanners {

template <typename Mask>
uint32_t TakeAvx2Pext(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t pixel,
                      uint32_t width);

template <typename Mask>
uint32_t TakeAvx512Pext(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t pixel,
                        uint32_t width);

}  // namespace pixelscanners

#endif
