#include "ssse3_scanner.h"

#include "pnm/text_scan.h"

namespace ssse3scanner {

template <typename Mask>
void Classify(const uint8_t* block, Mask& digits, Mask& blanks) {
    textscan::BlockValues<Mask> values;
    const textscan::BlockClasses<Mask> classes =
        textscan::Ssse3LevelsClassifier<Mask>::Classify(block, values);
    digits = classes.digits;
    blanks = classes.blanks;
}

template <typename Mask>
uint32_t Take(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t k, uint32_t count,
              const uint8_t* levels) {
    return textscan::TakeShortSamples<Mask, textscan::Ssse3LevelsClassifier<Mask>>(next, end, row,
                                                                                  k, count, levels);
}

template void Classify<uint32_t>(const uint8_t*, uint32_t&, uint32_t&);
template void Classify<uint64_t>(const uint8_t*, uint64_t&, uint64_t&);
template uint32_t Take<uint32_t>(const uint8_t*&, const uint8_t*, uint8_t*, uint32_t, uint32_t,
                                 const uint8_t*);
template uint32_t Take<uint64_t>(const uint8_t*&, const uint8_t*, uint8_t*, uint32_t, uint32_t,
                                 const uint8_t*);

}  // namespace ssse3scanner
