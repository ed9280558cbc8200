// The levels scanner with AVX2, 32 bytes a step. This file alone is compiled
// for AVX2 (src/CMakeLists.txt), and it runs only where the processor has it
// and the system saves the 32-byte registers (blockscan/machine.h).
#include "blockscan/text_scan.h"

#ifdef K32PNM_TEXT_SCAN_SSE2
namespace textscan {

uint32_t TakeShortLevelsAvx2(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                             uint32_t k, uint32_t count, const uint8_t* levels) {
    return TakeShortSamples<ScanMask, Avx2LevelsClassifier<ScanMask>>(next, end, row, k, count,
                                                                      levels);
}

}  // namespace textscan
#endif
