// The SSSE3 scanner's instances, alone compiled for SSSE3 (tests/CMakeLists.txt).
#include "simd_scanner_bodies.h"

namespace simdscanners {

template <typename Mask>
struct ClassifierOf<SSSE3_LEVELS, Mask> {
    typedef textscan::Ssse3LevelsClassifier<Mask> Type;
};

template void Classify<SSSE3_LEVELS, uint32_t>(const uint8_t*, uint32_t&, uint32_t&);
template void Classify<SSSE3_LEVELS, uint64_t>(const uint8_t*, uint64_t&, uint64_t&);
template uint32_t Take<SSSE3_LEVELS, uint32_t>(const uint8_t*&, const uint8_t*, uint8_t*, uint32_t, uint32_t,
                                      const uint8_t*);
template uint32_t Take<SSSE3_LEVELS, uint64_t>(const uint8_t*&, const uint8_t*, uint8_t*, uint32_t, uint32_t,
                                      const uint8_t*);

}  // namespace simdscanners
