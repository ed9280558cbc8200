// The levels scanner with SSSE3, 64 bytes a step. This file alone is compiled
// for SSSE3 (src/CMakeLists.txt), and it runs only where the processor has
// SSSE3 and the system saves the SSE registers (blockscan/machine.h).
#include "blockscan/text_scan_ssse3.h"

#ifdef K32PNM_SSSE3_LEVELS
namespace textscan {

uint32_t TakeShortLevelsSsse3(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                              uint32_t k, uint32_t count, const uint8_t*) {
    return TakeShortLevelsByQuarters(next, end, row, k, count);
}

}  // namespace textscan
#endif
