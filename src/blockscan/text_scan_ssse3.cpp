// The levels scanner with SSSE3's byte shuffle. This file alone is compiled for
// SSSE3 (src/CMakeLists.txt), and it runs only where the processor has SSSE3
// and the system saves the SSE registers (blockscan/machine.h).
#include "blockscan/text_scan.h"

#ifdef K32PNM_TEXT_SCAN_SSE2
namespace textscan {

uint32_t TakeShortLevelsSsse3(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                              uint32_t k, uint32_t count, const uint8_t* levels) {
    return TakeShortSamples<ScanMask, Ssse3LevelsClassifier<ScanMask>>(next, end, row, k, count,
                                                                       levels);
}

}  // namespace textscan
#endif
