// The SSE2 block scanner. On a 32-bit build this file alone is compiled for
// SSE2 (src/CMakeLists.txt), and it runs only where the processor has SSE2
// and the system saves the SSE registers (blockscan/machine.h).
#include "blockscan/text_scan.h"

#ifdef K32PNM_TEXT_SCAN_SSE2
namespace textscan {

uint32_t TakeShortSamplesSse2(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                              uint32_t k, uint32_t count, const uint8_t* levels) {
    return TakeShortSamples<ScanMask, Sse2Classifier<ScanMask>>(next, end, row, k, count, levels);
}

}  // namespace textscan
#endif
