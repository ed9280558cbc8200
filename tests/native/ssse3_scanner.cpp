// The SSSE3 scanner, alone compiled for SSSE3 (tests/CMakeLists.txt). Its loop
// keeps the classes in its registers, so it has no Classify; it takes 64-byte
// blocks in the 32-bit build too.
#include "blockscan/text_scan_ssse3.h"
#include "simd_scanners.h"

namespace simdscanners {

template <>
uint32_t Take<SSSE3_LEVELS, uint64_t>(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                      uint32_t k, uint32_t count, const uint8_t*) {
    return textscan::TakeShortLevelsByQuarters(next, end, row, k, count);
}

}  // namespace simdscanners
