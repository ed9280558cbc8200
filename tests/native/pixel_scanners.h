// The AVX2 and pext pixel scanner at both block widths, compiled in a file of
// its own for those instructions.
#ifndef K32PNM_TESTS_NATIVE_PIXEL_SCANNERS_H
#define K32PNM_TESTS_NATIVE_PIXEL_SCANNERS_H

#include <cstdint>

namespace pixelscanners {

template <typename Mask>
uint32_t TakeAvx2Pext(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t pixel,
                      uint32_t width);

}  // namespace pixelscanners

#endif
