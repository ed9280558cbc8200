// The SSE2 scanner of both block widths and the SSSE3, AVX2 and AVX-512 ones
// (64-byte blocks in every build), each compiled in a file of its own for its
// instructions (sse2_scanner.cpp, ssse3_scanner.cpp, avx2_scanner.cpp,
// avx512_scanner.cpp), so that nothing else in the tests needs the processor
// to have them.
#ifndef K32PNM_TESTS_NATIVE_SIMD_SCANNERS_H
#define K32PNM_TESTS_NATIVE_SIMD_SCANNERS_H

#include <cstdint>

namespace simdscanners {

enum Kind { SSE2, SSSE3_LEVELS, AVX2_LEVELS, AVX512_LEVELS };

template <Kind kind, typename Mask>
void Classify(const uint8_t* block, Mask& digits, Mask& blanks);

template <Kind kind, typename Mask>
uint32_t Take(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t k, uint32_t count,
              const uint8_t* levels);

}  // namespace simdscanners

#endif
