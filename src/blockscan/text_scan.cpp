#include "blockscan/text_scan.h"

namespace textscan {

uint32_t TakeShortSamplesByWords(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                 uint32_t k, uint32_t count, const uint8_t* levels) {
    return TakeShortSamples<ScanMask, WordClassifier<ScanMask>>(next, end, row, k, count, levels);
}

// Only x86 builds have the SSE2, SSSE3, AVX2 and AVX-512 scanners; elsewhere
// cpuid reads as zero and the words scanner is chosen. The SSSE3 and AVX2
// ones read a fill's last block from a copy, the AVX-512 one with masked
// loads, and all three take samples up to the end.
ShortSampleTaker ShortSampleTakerOf(machine::TextScanner scanner) {
    switch (scanner) {
#if defined(K32PNM_TEXT_SCAN_SSE2)
    case machine::SCAN_SSE2: return {TakeShortSamplesSse2, kScanReach};
    case machine::SCAN_SSSE3_LEVELS: return {TakeShortLevelsSsse3, 1};
    case machine::SCAN_AVX2_LEVELS: return {TakeShortLevelsAvx2, 1};
    case machine::SCAN_AVX512_LEVELS: return {TakeShortLevelsAvx512, 1};
#endif
    default: return {TakeShortSamplesByWords, kScanReach};
    }
}

}  // namespace textscan
