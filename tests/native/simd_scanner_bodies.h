// The bodies of simd_scanners.h, for the files compiled for a classifier's
// instructions: each names its classifier (ClassifierOf) and instantiates them.
#ifndef K32PNM_TESTS_NATIVE_SIMD_SCANNER_BODIES_H
#define K32PNM_TESTS_NATIVE_SIMD_SCANNER_BODIES_H

#include "blockscan/text_scan.h"
#include "simd_scanners.h"

namespace simdscanners {

template <Kind kind, typename Mask>
struct ClassifierOf;

template <Kind kind, typename Mask>
void Classify(const uint8_t* block, Mask& digits, Mask& blanks) {
    textscan::BlockValues<Mask> values;
    const textscan::BlockClasses<Mask> classes =
        ClassifierOf<kind, Mask>::Type::Classify(block, values);
    digits = classes.digits;
    blanks = classes.blanks;
}

template <Kind kind, typename Mask>
uint32_t Take(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t k, uint32_t count,
              const uint8_t* levels) {
    return textscan::TakeShortSamples<Mask, typename ClassifierOf<kind, Mask>::Type>(
        next, end, row, k, count, levels);
}

}  // namespace simdscanners

#endif
