// P1 pixels several bytes at a time: a run of bytes "0" and "1" between
// blanks goes into the row's bits in one step. Whatever else the text holds
// (other bytes, the end of a fill) is left where it stands for the
// byte-by-byte reader.
//
// Three scanners: one on 32-bit words, which any processor runs, and two that
// classify a block of 32 or 64 bytes with AVX2 or AVX-512 into pixel, white
// and other masks and gather the white bits of the block's pixels with BMI2's
// pext (the AVX-512 one in pixel_scan_avx512.h, up to the end of the fill).
// All keep the row as the byte-by-byte reader does: the row byte of the
// pixels taken last holds their bits from bit 7 down and 0 below them.
#ifndef K32PNM_BLOCKSCAN_PIXEL_SCAN_H
#define K32PNM_BLOCKSCAN_PIXEL_SCAN_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "blockscan/bmi2_bits.h"
#include "pnm/byte_classes.h"
#include "blockscan/machine.h"

#if defined(__AVX2__) && defined(__BMI2__)
#define K32PNM_PIXELS_AVX2_PEXT 1
#include <immintrin.h>
#endif

namespace pixelscan {

// Takes the pixels from `next` on into bits `pixel` to `width` - 1 of the
// row, "0" white (bit set) and "1" black, passing blanks, as long as the text
// holds nothing else and the block's reach lies before `end`. Leaves `next`
// behind the last byte it used and returns the pixels now in the row.
typedef uint32_t (*PixelScan)(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                              uint32_t pixel, uint32_t width);

uint32_t TakePixelsByWords(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t pixel,
                           uint32_t width);
uint32_t TakePixelsAvx2Pext(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t pixel,
                            uint32_t width);
uint32_t TakePixelsAvx512Pext(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                              uint32_t pixel, uint32_t width);

// The bytes before `end` that the words scanner needs for a step: nearer the
// end the byte-by-byte reader goes on alone, not calling a scanner that could
// take nothing.
constexpr unsigned kScanReach = 64;

// A scanner's function, and the bytes before `end` from which the reader
// calls it: the AVX2 one classifies its last block from a copy, the AVX-512
// one reads it with masked loads, and both take pixels up to the end.
struct PixelTaker {
    PixelScan take;
    unsigned reach;
};

// The scanner's (machine.h chooses the scanner).
PixelTaker PixelTakerOf(machine::PixelScanner scanner);

// Internal linkage, as in text_scan.h: the AVX2 and AVX-512 files compile
// these for their processors.
namespace {

inline uint32_t LoadWord(const uint8_t* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The row byte that pixel `pixel` is in, and its bits before it.
struct RowBits {
    uint8_t* row;
    uint32_t pixel;
    unsigned bits;  // the bits of the row byte begun last, the first in the highest place
};

inline RowBits StartBits(uint8_t* row, uint32_t pixel) {
    const unsigned held = pixel & 7;
    return RowBits{row, pixel,
                   held != 0 ? static_cast<unsigned>(row[pixel >> 3]) >> (8 - held) : 0u};
}

// `count` more pixels, the first in bit 7 of `eight`; each row byte stored
// once it is whole.
inline void TakeBits(RowBits& at, unsigned eight, unsigned count) {
    const unsigned held = (at.pixel & 7) + count;
    at.bits = at.bits << count | eight >> (8 - count);
    if (held >= 8) {
        at.row[at.pixel >> 3] = static_cast<uint8_t>(at.bits >> (held - 8));
        at.bits &= (1u << (held - 8)) - 1;
    }
    at.pixel += count;
}

// The row byte begun last, with 0 behind its pixels.
inline void EndBits(const RowBits& at) {
    const unsigned held = at.pixel & 7;
    if (held != 0) at.row[at.pixel >> 3] = static_cast<uint8_t>(at.bits << (8 - held));
}

// Four pixel bytes "0" or "1": bit 3 for the first, set for "0". The product
// moves byte i's low bit to bit 31 - i, and no other partial product reaches
// bits 28 to 31.
inline unsigned PixelNibble(uint32_t word) { return ((~word & 0x01010101u) * 0x80402010u) >> 28; }

// How many of eight bytes are pixels before the first other byte, 0 to 8; in
// `byte` the bits of all eight as if they were pixels, the first in bit 7.
inline unsigned LeadingPixels(const uint8_t* bytes, unsigned& byte) {
    const uint32_t first = LoadWord(bytes);
    const uint32_t second = LoadWord(bytes + 4);
    byte = PixelNibble(first) << 4 | PixelNibble(second);
    const uint32_t firstOthers = (first & 0xFEFEFEFEu) ^ 0x30303030u;
    const uint32_t secondOthers = (second & 0xFEFEFEFEu) ^ 0x30303030u;
    if (firstOthers != 0) return static_cast<unsigned>(__builtin_ctz(firstOthers)) / 8;
    if (secondOthers != 0) return 4 + static_cast<unsigned>(__builtin_ctz(secondOthers)) / 8;
    return 8;
}

// Eight pixels each followed by a space, as the module writes them, as one
// row byte; false when the sixteen bytes are not that. A pair "p " gives two
// bits: p's low bit, inverted, from bytes 0 and 2 of each word.
inline bool TakeEightSpacedPixels(const uint8_t* bytes, unsigned& byte) {
    unsigned bits = 0;
    for (unsigned word = 0; word < 4; ++word) {
        const uint32_t pair = LoadWord(bytes + word * 4);
        if ((pair & 0xFFFEFFFEu) != 0x20302030u) return false;
        const uint32_t white = ~pair & 0x00010001u;
        bits = bits << 2 | ((white << 1 | white >> 16) & 3u);
    }
    byte = bits;
    return true;
}

#ifdef K32PNM_PIXELS_AVX2_PEXT
// Bit i for byte sizeof(Mask) * 8 - 1 - i of a block, the first byte in the
// highest place: pixels, white pixels, and the other bytes, which are neither
// pixel nor blank. With the first byte highest, the gathered bits have the
// first pixel highest, as a row byte wants it, and a word of them needs only
// its bytes swapped.
template <typename Mask>
struct PixelMasks {
    Mask pixels, whites, others;
};

// The one blank with each low four bits, and 0x80 where none has them: a
// byte is a blank where the byte shuffle gives it back.
inline __m128i BlankOf() {
    return _mm_setr_epi8(' ', -128, -128, -128, -128, -128, -128, -128, -128, '\t', '\n', -128,
                         -128, '\r', -128, -128);
}

// The AVX2 classes, 32 bytes a register. A block that runs past the fill's
// end is classified from a copy with 0 behind the fill's bytes, which is
// neither pixel nor blank, so that pixels are taken up to the end.
template <typename Mask>
struct Avx2Pixels {
    static constexpr unsigned kBytes = sizeof(Mask) * 8;
    static bool Reaches(size_t left) { return left != 0; }
    static PixelMasks<Mask> Classify(const uint8_t* block, size_t left) {
        if (left >= kBytes) return ClassifyWhole(block);
        alignas(32) uint8_t copy[kBytes] = {};
        std::memcpy(copy, block, left);
        return ClassifyWhole(copy);
    }
    static PixelMasks<Mask> ClassifyWhole(const uint8_t* block) {
        PixelMasks<Mask> masks{0, 0, 0};
        Mask blanks = 0;
#pragma GCC unroll 2
        for (unsigned at = 0; at < kBytes; at += 32) {
            const Lanes lanes = ClassifyLanes(block + at);
            AddBits(lanes, kBytes - 32 - at, masks);
            blanks |= static_cast<Mask>(Bits(lanes.blank)) << (kBytes - 32 - at);
        }
        masks.others = static_cast<Mask>(~(masks.pixels | blanks));
        return masks;
    }
    // A whole block's pixels and whites, where it holds nothing but pixels
    // and blanks: tested in the registers, with no mask of the others.
    static bool ClassifyPlain(const uint8_t* block, PixelMasks<Mask>& masks) {
        masks = PixelMasks<Mask>{0, 0, 0};
        __m256i allowed = _mm256_set1_epi8(-1);
#pragma GCC unroll 2
        for (unsigned at = 0; at < kBytes; at += 32) {
            const Lanes lanes = ClassifyLanes(block + at);
            AddBits(lanes, kBytes - 32 - at, masks);
            allowed = _mm256_and_si256(allowed, _mm256_or_si256(lanes.pixel, lanes.blank));
        }
        return Bits(allowed) == ~0u;
    }

    struct Lanes {
        __m256i pixel, white, blank;
    };
    static uint32_t Bits(__m256i lanes) { return static_cast<uint32_t>(_mm256_movemask_epi8(lanes)); }
    // The pixel and white bits of a register's lanes, the first at bit `place` + 31.
    static void AddBits(const Lanes& lanes, unsigned place, PixelMasks<Mask>& masks) {
        masks.pixels |= static_cast<Mask>(Bits(lanes.pixel)) << place;
        masks.whites |= static_cast<Mask>(Bits(lanes.white)) << place;
    }
    static Lanes ClassifyLanes(const uint8_t* at) {
        const __m256i blankOf = _mm256_broadcastsi128_si256(BlankOf());
        const __m256i backwards = _mm256_broadcastsi128_si256(
            _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
        // The register's bytes last to first: the second sixteen loaded into
        // the low lane, the first into the high one, and each lane backwards.
        const __m256i swapped = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), 1);
        const __m256i bytes = _mm256_shuffle_epi8(swapped, backwards);
        const __m256i white = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('0'));
        const __m256i pixel = _mm256_or_si256(white, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('1')));
        return {pixel, white, _mm256_cmpeq_epi8(_mm256_shuffle_epi8(blankOf, bytes), bytes)};
    }
};

using pnm::Deposit;
using pnm::Gather;

inline unsigned Count(uint32_t mask) { return static_cast<unsigned>(__builtin_popcount(mask)); }
inline unsigned Count(uint64_t mask) { return static_cast<unsigned>(__builtin_popcountll(mask)); }
inline unsigned Lowest(uint32_t mask) { return static_cast<unsigned>(__builtin_ctz(mask)); }
inline unsigned Lowest(uint64_t mask) { return static_cast<unsigned>(__builtin_ctzll(mask)); }
inline unsigned Highest(uint32_t mask) { return 31 - static_cast<unsigned>(__builtin_clz(mask)); }
inline unsigned Highest(uint64_t mask) { return 63 - static_cast<unsigned>(__builtin_clzll(mask)); }
inline uint32_t SwapBytes(uint32_t bits) { return __builtin_bswap32(bits); }
inline uint64_t SwapBytes(uint64_t bits) { return __builtin_bswap64(bits); }

// The row's bits from row byte `stored` on: the low `held` bits of `bits`,
// the first highest, below a whole word; whenever they make one it goes to
// the row.
template <typename Mask>
struct RowWords {
    uint8_t* row;
    uint32_t stored;
    unsigned held;
    Mask bits;  // only the low `held` bits count; whatever lies above them is shifted out

    // `count` more bits, the first highest, in the low bits of `white`.
    void Append(Mask white, unsigned count) {
        constexpr unsigned kBits = sizeof(Mask) * 8;
        if (held + count < kBits) {
            bits = bits << count | white;
            held += count;
            return;
        }
        // `held` is below kBits; what does not fit is `white`'s low `rest` bits.
        const unsigned rest = held + count - kBits;
        const Mask word = bits << 1 << (kBits - 1 - held) | white >> rest;
        held = rest;
        const Mask swapped = SwapBytes(word);
        std::memcpy(row + stored, &swapped, sizeof swapped);
        stored += sizeof(Mask);
        bits = white;
    }

    // The row bytes of the bits held, with 0 behind them.
    void End() const {
        if (held == 0) return;
        const Mask swapped = SwapBytes(static_cast<Mask>(bits << (sizeof(Mask) * 8 - held)));
        for (unsigned byte = 0; byte * 8 < held; ++byte)
            row[stored + byte] = static_cast<uint8_t>(swapped >> (byte * 8));
    }
};

// Blocks of sizeof(Mask) * 8 bytes, as far as the classifier reaches with
// the bytes left before `end`; the white bits of a block's pixels, first
// pixel highest, go to the row's words. Whole blocks that hold no more pixels
// than the row has left are taken in a loop of their own while the text is
// pixels and blanks, with no look at the row's end or the fill's. A block that
// the text fills with pixels and blanks is left by a fixed step, so that the
// next block's loads do not wait for its count; a row's last pixels are cut
// from a block with pdep.
template <typename Mask, typename Classifier>
inline uint32_t TakePixelBlocks(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                uint32_t pixel, uint32_t width) {
    constexpr unsigned kBytes = sizeof(Mask) * 8;
    const uint8_t* block = next;
    const unsigned held = pixel & 7;
    RowWords<Mask> words{row, pixel >> 3, held,
                         held != 0 ? static_cast<Mask>(row[pixel >> 3] >> (8 - held)) : Mask{0}};
    for (;;) {
        const size_t plainBlocks = std::min(static_cast<size_t>(end - block) / kBytes,
                                            static_cast<size_t>(width - pixel) / kBytes);
        const uint8_t* const plainEnd = block + plainBlocks * kBytes;
        while (block != plainEnd) {
            PixelMasks<Mask> masks;
            if (!Classifier::ClassifyPlain(block, masks)) break;
            words.Append(Gather(masks.whites, masks.pixels), Count(masks.pixels));
            block += kBytes;
        }
        // Each pixel taken is one bit of the words. Kept in `pixel` as well:
        // working it out from the words at every use made the 32-bit loop a
        // fifth slower.
        pixel = words.stored * 8 + words.held;
        if (pixel == width || !Classifier::Reaches(static_cast<size_t>(end - block))) break;
        const PixelMasks<Mask> masks = Classifier::Classify(block, static_cast<size_t>(end - block));
        const Mask others = masks.others;
        // Up to the first other byte, the highest one.
        Mask taken = others != 0 ? masks.pixels & ~((Mask{2} << Highest(others)) - 1) : masks.pixels;
        unsigned count = Count(taken);
        const uint32_t left = width - pixel;
        unsigned step = others != 0 ? kBytes - 1 - Highest(others) : kBytes;
        if (count > left) {
            // The row's last `left` pixels: the highest of the taken ones.
            taken &= ~Deposit((Mask{1} << (count - left)) - 1, taken);
            count = left;
            step = kBytes - Lowest(taken);
        }
        words.Append(Gather(masks.whites, taken), count);
        pixel += count;
        if (step != kBytes) {
            block += step;
            break;
        }
        block += kBytes;
    }
    words.End();
    next = block;
    return pixel;
}
#endif

}  // namespace

}  // namespace pixelscan

#endif
