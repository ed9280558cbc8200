// The AVX-512 scanner, alone compiled for AVX-512 (tests/CMakeLists.txt). Its
// loop keeps the classes in its registers, so it has no Classify; it takes
// 64-byte blocks in the 32-bit build too.
#include "blockscan/text_scan_avx512.h"
#include "simd_scanners.h"

namespace simdscanners {

template <>
uint32_t Take<AVX512_LEVELS, uint64_t>(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                       uint32_t k, uint32_t count, const uint8_t*) {
    return textscan::TakeShortLevelsByLanes(next, end, row, k, count);
}

}  // namespace simdscanners
