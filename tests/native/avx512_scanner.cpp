#include "levels_scanner_defs.h"

namespace levelsscanners {

template <>
void Classify<ISA_AVX512, uint32_t>(const uint8_t* block, uint32_t& digits, uint32_t& blanks) {
    ClassifyWith<textscan::Avx512LevelsClassifier<uint32_t>>(block, digits, blanks);
}

template <>
uint32_t Take<ISA_AVX512, uint32_t>(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t k,
                              uint32_t count, const uint8_t* levels) {
    return TakeWith<textscan::Avx512LevelsClassifier<uint32_t>, uint32_t>(next, end, row, k, count, levels);
}

template <>
void Classify<ISA_AVX512, uint64_t>(const uint8_t* block, uint64_t& digits, uint64_t& blanks) {
    ClassifyWith<textscan::Avx512LevelsClassifier<uint64_t>>(block, digits, blanks);
}

template <>
uint32_t Take<ISA_AVX512, uint64_t>(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t k,
                              uint32_t count, const uint8_t* levels) {
    return TakeWith<textscan::Avx512LevelsClassifier<uint64_t>, uint64_t>(next, end, row, k, count, levels);
}

}  // namespace levelsscanners
