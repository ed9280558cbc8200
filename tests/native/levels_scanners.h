// The levels scanners of SSSE3, AVX2 and AVX-512 at each block width they
// have, each compiled in a file of its own for its instructions so that
// nothing else in the tests needs the processor to have them.
#ifndef K32PNM_TESTS_NATIVE_LEVELS_SCANNERS_H
#define K32PNM_TESTS_NATIVE_LEVELS_SCANNERS_H

#include <cstdint>

namespace levelsscanners {

enum Isa { ISA_SSSE3, ISA_AVX2, ISA_AVX512 };

template <Isa isa, typename Mask>
void Classify(const uint8_t* block, Mask& digits, Mask& blanks);

template <Isa isa, typename Mask>
uint32_t Take(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t k, uint32_t count,
              const uint8_t* levels);

}  // namespace levelsscanners

#endif
