// The pixel scanner with AVX-512 and BMI2. This file alone is compiled for
// them (src/CMakeLists.txt), and it runs only where the processor has them,
// with a pext that is not microcode, and the system saves the 64-byte and
// mask registers (blockscan/machine.h).
#include "blockscan/pixel_scan_avx512.h"

#ifdef K32PNM_PIXELS_AVX512_PEXT
namespace pixelscan {

uint32_t TakePixelsAvx512Pext(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                              uint32_t pixel, uint32_t width) {
    typedef std::conditional<sizeof(void*) == 8, Avx512PixelLanes64, Avx512PixelLanes32>::type Lanes;
    return TakePixelBlocks<Lanes::Mask, Avx512Pixels<Lanes>>(next, end, row, pixel, width);
}

}  // namespace pixelscan
#endif
