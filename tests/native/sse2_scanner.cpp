// The SSE2 scanner's instances, alone compiled for SSE2 (tests/CMakeLists.txt).
#include "simd_scanner_bodies.h"

namespace simdscanners {

template <typename Mask>
struct ClassifierOf<SSE2, Mask> {
    typedef textscan::Sse2Classifier<Mask> Type;
};

template void Classify<SSE2, uint32_t>(const uint8_t*, uint32_t&, uint32_t&);
template void Classify<SSE2, uint64_t>(const uint8_t*, uint64_t&, uint64_t&);
template uint32_t Take<SSE2, uint32_t>(const uint8_t*&, const uint8_t*, uint8_t*, uint32_t, uint32_t,
                                      const uint8_t*);
template uint32_t Take<SSE2, uint64_t>(const uint8_t*&, const uint8_t*, uint8_t*, uint32_t, uint32_t,
                                      const uint8_t*);

}  // namespace simdscanners
