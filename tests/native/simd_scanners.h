// The SSSE3 levels scanner of both block widths, compiled in a file of its own
// for SSSE3 so that nothing else in the tests needs the processor to have it.
#ifndef K32PNM_TESTS_NATIVE_SSSE3_SCANNER_H
#define K32PNM_TESTS_NATIVE_SSSE3_SCANNER_H

#include <cstdint>

namespace ssse3scanner {

template <typename Mask>
void Classify(const uint8_t* block, Mask& digits, Mask& blanks);

template <typename Mask>
uint32_t Take(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t k, uint32_t count,
              const uint8_t* levels);

}  // namespace ssse3scanner

#endif
