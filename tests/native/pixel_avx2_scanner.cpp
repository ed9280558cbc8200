#include "pixel_scanners.h"

#include "blockscan/pixel_scan.h"

namespace pixelscanners {

template <typename Mask>
uint32_t TakeAvx2Pext(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t pixel,
                      uint32_t width) {
    return pixelscan::TakePixelBlocks<Mask, pixelscan::Avx2Pixels<Mask>>(next, end, row, pixel,
                                                                         width);
}

template uint32_t TakeAvx2Pext<uint32_t>(const uint8_t*&, const uint8_t*, uint8_t*, uint32_t,
                                         uint32_t);
template uint32_t TakeAvx2Pext<uint64_t>(const uint8_t*&, const uint8_t*, uint8_t*, uint32_t,
                                         uint32_t);

}  // namespace pixelscanners
