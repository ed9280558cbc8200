// BMI2's bit gather (pext) and deposit (pdep) for 32- and 64-bit masks, for
// the files compiled for BMI2. A 32-bit build has them for 32 bits alone and
// takes a 64-bit mask a half at a time.
#ifndef K32PNM_BLOCKSCAN_BMI2_BITS_H
#define K32PNM_BLOCKSCAN_BMI2_BITS_H

#include <cstdint>

#if defined(__BMI2__)
#include <immintrin.h>

namespace pnm {

// Internal linkage, as the scanners' other helpers: each file that includes
// this compiles it for its own instructions.
namespace {

inline uint32_t Gather(uint32_t bits, uint32_t mask) { return _pext_u32(bits, mask); }
inline uint32_t Deposit(uint32_t bits, uint32_t mask) { return _pdep_u32(bits, mask); }
#if defined(__x86_64__)
inline uint64_t Gather(uint64_t bits, uint64_t mask) { return _pext_u64(bits, mask); }
inline uint64_t Deposit(uint64_t bits, uint64_t mask) { return _pdep_u64(bits, mask); }
#else
inline uint64_t Gather(uint64_t bits, uint64_t mask) {
    const uint32_t lowMask = static_cast<uint32_t>(mask);
    return _pext_u32(static_cast<uint32_t>(bits), lowMask) |
           static_cast<uint64_t>(
               _pext_u32(static_cast<uint32_t>(bits >> 32), static_cast<uint32_t>(mask >> 32)))
               << __builtin_popcount(lowMask);
}
inline uint64_t Deposit(uint64_t bits, uint64_t mask) {
    const uint32_t lowMask = static_cast<uint32_t>(mask);
    return _pdep_u32(static_cast<uint32_t>(bits), lowMask) |
           static_cast<uint64_t>(
               _pdep_u32(static_cast<uint32_t>(bits >> __builtin_popcount(lowMask)),
                         static_cast<uint32_t>(mask >> 32)))
               << 32;
}
#endif

}  // namespace

}  // namespace pnm
#endif

#endif
