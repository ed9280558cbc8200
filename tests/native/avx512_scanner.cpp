// The AVX-512 scanner's instances, alone compiled for AVX-512 (tests/CMakeLists.txt).
#include "simd_scanner_bodies.h"

namespace simdscanners {

template <typename Mask>
struct ClassifierOf<AVX512_LEVELS, Mask> {
    typedef textscan::Avx512LevelsClassifier<Mask> Type;
};

template void Classify<AVX512_LEVELS, uint32_t>(const uint8_t*, uint32_t&, uint32_t&);
template void Classify<AVX512_LEVELS, uint64_t>(const uint8_t*, uint64_t&, uint64_t&);
template uint32_t Take<AVX512_LEVELS, uint32_t>(const uint8_t*&, const uint8_t*, uint8_t*, uint32_t,
                                         uint32_t, const uint8_t*);
template uint32_t Take<AVX512_LEVELS, uint64_t>(const uint8_t*&, const uint8_t*, uint8_t*, uint32_t,
                                         uint32_t, const uint8_t*);

}  // namespace simdscanners
