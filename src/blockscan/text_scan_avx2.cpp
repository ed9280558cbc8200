// The levels scanner with AVX2, 64 bytes a step. This file alone is compiled
// for AVX2 (src/CMakeLists.txt), and it runs only where the processor has it
// and the system saves the 32-byte registers (blockscan/machine.h).
#include "blockscan/text_scan_avx2.h"

#ifdef K32PNM_AVX2_LEVELS
namespace textscan {

uint32_t TakeShortLevelsAvx2(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                             uint32_t k, uint32_t count, const uint8_t*) {
    return TakeShortLevelsByPairs(next, end, row, k, count);
}

}  // namespace textscan
#endif
