// The AVX2 scanner's instances, alone compiled for AVX2 (tests/CMakeLists.txt).
#include "simd_scanner_bodies.h"

namespace simdscanners {

template <typename Mask>
struct ClassifierOf<AVX2_LEVELS, Mask> {
    typedef textscan::Avx2LevelsClassifier<Mask> Type;
};

template void Classify<AVX2_LEVELS, uint32_t>(const uint8_t*, uint32_t&, uint32_t&);
template void Classify<AVX2_LEVELS, uint64_t>(const uint8_t*, uint64_t&, uint64_t&);
template uint32_t Take<AVX2_LEVELS, uint32_t>(const uint8_t*&, const uint8_t*, uint8_t*, uint32_t,
                                         uint32_t, const uint8_t*);
template uint32_t Take<AVX2_LEVELS, uint64_t>(const uint8_t*&, const uint8_t*, uint8_t*, uint32_t,
                                         uint32_t, const uint8_t*);

}  // namespace simdscanners
