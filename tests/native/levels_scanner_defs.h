// What each levels scanner's test file instantiates for its classifier.
#ifndef K32PNM_TESTS_NATIVE_LEVELS_SCANNER_DEFS_H
#define K32PNM_TESTS_NATIVE_LEVELS_SCANNER_DEFS_H

#include "levels_scanners.h"
#include "pnm/text_scan.h"

namespace levelsscanners {

template <typename Classifier, typename Mask>
void ClassifyWith(const uint8_t* block, Mask& digits, Mask& blanks) {
    textscan::BlockValues<Mask> values;
    const textscan::BlockClasses<Mask> classes = Classifier::Classify(block, values);
    digits = classes.digits;
    blanks = classes.blanks;
}

template <typename Classifier, typename Mask>
uint32_t TakeWith(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t k,
                  uint32_t count, const uint8_t* levels) {
    return textscan::TakeShortSamples<Mask, Classifier>(next, end, row, k, count, levels);
}

}  // namespace levelsscanners

#endif
