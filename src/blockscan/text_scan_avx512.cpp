// The levels scanner with AVX-512. This file alone is compiled for AVX-512
// (src/CMakeLists.txt), and it runs only where the processor has it and the
// system saves the 64-byte and mask registers (blockscan/machine.h).
#include "blockscan/text_scan_avx512.h"

#ifdef K32PNM_AVX512_LEVELS
namespace textscan {

uint32_t TakeShortLevelsAvx512(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                               uint32_t k, uint32_t count, const uint8_t*) {
    return TakeShortLevelsByLanes(next, end, row, k, count);
}

}  // namespace textscan
#endif
