// The pixel scanner with AVX2 and BMI2. This file alone is compiled for them
// (src/CMakeLists.txt), and it runs only where the processor has both, with
// a pext that is not microcode, and the system saves the 32-byte registers
// (blockscan/machine.h).
#include "blockscan/pixel_scan.h"

#ifdef K32PNM_PIXELS_AVX2_PEXT
namespace pixelscan {

uint32_t TakePixelsAvx2Pext(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                            uint32_t pixel, uint32_t width) {
    typedef std::conditional<sizeof(void*) == 8, uint64_t, uint32_t>::type Mask;
    return TakePixelBlocks<Mask, Avx2Pixels<Mask>>(next, end, row, pixel, width);
}

}  // namespace pixelscan
#endif
