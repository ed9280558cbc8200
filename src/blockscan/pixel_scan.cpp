#include "blockscan/pixel_scan.h"

namespace pixelscan {

// The pixels up to the next other byte, at most eight (netpbm writes 70
// between its line ends), or eight each with one space behind it (the
// module's own layout), in one step, each step begun behind one blank. Each
// step ends in a branch on what it took, so that the next one's loads need
// not wait for the count.
uint32_t TakePixelsByWords(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t pixel,
                           uint32_t width) {
    const uint8_t* at = next;
    RowBits bits = StartBits(row, pixel);
    while (bits.pixel < width) {
        const uint8_t* const from = at + (pnm::IsSpace(*at) ? 1 : 0);
        if (end - from < 16) break;
        unsigned eight;
        if (from[1] == ' ' && width - bits.pixel >= 8 && TakeEightSpacedPixels(from, eight)) {
            TakeBits(bits, eight, 8);
            at = from + 16;
            continue;
        }
        unsigned count = LeadingPixels(from, eight);
        if (count > width - bits.pixel) count = width - bits.pixel;
        if (count == 8) {
            TakeBits(bits, eight, 8);
            at = from + 8;
            continue;
        }
        if (count == 1) {
            TakeBits(bits, eight, 1);
            at = from + 1;
            continue;
        }
        if (count == 0) break;
        TakeBits(bits, eight, count);
        at = from + count;
    }
    EndBits(bits);
    next = at;
    return bits.pixel;
}

// Only x86 builds have the AVX2 and AVX-512 scanners.
PixelTaker PixelTakerOf(machine::PixelScanner scanner) {
#if defined(__i386__) || defined(__x86_64__)
    if (scanner == machine::PIXELS_AVX512_PEXT) return {TakePixelsAvx512Pext, 1};
    if (scanner == machine::PIXELS_AVX2_PEXT) return {TakePixelsAvx2Pext, 1};
#else
    static_cast<void>(scanner);
#endif
    return {TakePixelsByWords, kScanReach};
}

}  // namespace pixelscan
