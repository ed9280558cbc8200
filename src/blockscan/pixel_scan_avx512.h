// The pixel scanner's classes with AVX-512: a block in one register (64
// bytes, 32 in the 32-bit build, whose masks are 32 bits), its bytes put last
// to first by one byte permute (VBMI), and the three masks made by compares
// straight into mask registers. The fill's last block is read with a masked
// load, which gives 0 behind the end, a byte that is neither pixel nor blank
// and so stops the scan there: the scanner takes pixels up to the fill's end.
#ifndef K32PNM_BLOCKSCAN_PIXEL_SCAN_AVX512_H
#define K32PNM_BLOCKSCAN_PIXEL_SCAN_AVX512_H

#include "blockscan/pixel_scan.h"

#if defined(__AVX512BW__) && defined(__AVX512VL__) && defined(__AVX512VBMI__) && defined(__BMI2__)
#define K32PNM_PIXELS_AVX512_PEXT 1

namespace pixelscan {

namespace {

struct Avx512PixelLanes64 {
    typedef __m512i Lanes;
    typedef uint64_t Mask;
    static Lanes Load(const uint8_t* block, size_t left) {
        return left >= 64 ? _mm512_loadu_si512(block)
                          : _mm512_maskz_loadu_epi8((Mask{1} << left) - 1, block);
    }
    static Lanes Backwards(Lanes bytes) {
        const Lanes order = _mm512_set_epi8(
            0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
            24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45,
            46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63);
        return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, order, bytes);
    }
    static Lanes Set(char byte) { return _mm512_set1_epi8(byte); }
    static Lanes Table(__m128i table) { return _mm512_maskz_broadcast_i32x4(~__mmask16{0}, table); }
    static Lanes And(Lanes a, Lanes b) { return _mm512_and_si512(a, b); }
    static Lanes Shuffle(Lanes table, Lanes index) { return _mm512_shuffle_epi8(table, index); }
    static Mask Equal(Lanes a, Lanes b) { return _mm512_cmpeq_epi8_mask(a, b); }
};

struct Avx512PixelLanes32 {
    typedef __m256i Lanes;
    typedef uint32_t Mask;
    static Lanes Load(const uint8_t* block, size_t left) {
        return left >= 32 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block))
                          : _mm256_maskz_loadu_epi8(_bzhi_u32(~0u, static_cast<unsigned>(left)), block);
    }
    static Lanes Backwards(Lanes bytes) {
        const Lanes order = _mm256_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                            17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
        return _mm256_maskz_permutexvar_epi8(~__mmask32{0}, order, bytes);
    }
    static Lanes Set(char byte) { return _mm256_set1_epi8(byte); }
    static Lanes Table(__m128i table) { return _mm256_broadcastsi128_si256(table); }
    static Lanes And(Lanes a, Lanes b) { return _mm256_and_si256(a, b); }
    static Lanes Shuffle(Lanes table, Lanes index) { return _mm256_shuffle_epi8(table, index); }
    static Mask Equal(Lanes a, Lanes b) { return _mm256_cmpeq_epi8_mask(a, b); }
};

// The classes of a block that reaches up to `end` or past it. A pixel is
// "0" or "1", which differ in bit 0 alone.
template <typename V>
struct Avx512Pixels {
    typedef typename V::Mask Mask;
    static bool Reaches(size_t left) { return left != 0; }
    static PixelMasks<Mask> Classify(const uint8_t* block, size_t left) {
        const typename V::Lanes blankOf = V::Table(BlankOf());
        const typename V::Lanes bytes = V::Backwards(V::Load(block, left));
        const Mask pixels = V::Equal(V::And(bytes, V::Set(static_cast<char>(0xFE))), V::Set('0'));
        const Mask whites = V::Equal(bytes, V::Set('0'));
        const Mask blanks = V::Equal(V::Shuffle(blankOf, bytes), bytes);
        return PixelMasks<Mask>{pixels, whites, static_cast<Mask>(~(pixels | blanks))};
    }
    // A whole block's classes, and whether it holds nothing but pixels and blanks.
    static bool ClassifyPlain(const uint8_t* block, PixelMasks<Mask>& masks) {
        masks = Classify(block, sizeof(Mask) * 8);
        return masks.others == 0;
    }
};

}  // namespace

}  // namespace pixelscan
#endif

#endif
