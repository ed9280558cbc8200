// The levels scanner with SSSE3's byte shuffle. This file alone is compiled for
// SSSE3, and it runs only where cpuid has found it.
#if (defined(__i386__) || defined(__x86_64__)) && !defined(__SSSE3__)
#pragma GCC target("ssse3")
#define K32PNM_COMPILED_FOR_SSE2 1
#define K32PNM_COMPILED_FOR_SSSE3 1
#endif

#include "pnm/text_scan.h"

#ifdef K32PNM_TEXT_SCAN_SSE2
namespace textscan {

uint32_t TakeShortLevelsSsse3(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                              uint32_t k, uint32_t count, const uint8_t* levels) {
    return TakeShortSamples<ScanMask, Ssse3LevelsClassifier<ScanMask>>(next, end, row, k, count,
                                                                       levels);
}

}  // namespace textscan
#endif
