// The levels scanner with AVX-512: a block in one register (64 bytes, 32 in
// the 32-bit build, whose masks are 32 bits), a fixed stride apart as in
// text_scan.h, and a block's levels packed in one step by the mask of last
// digits (VBMI2's byte compress).
//
// The classes stay in the registers' bytes, as bit 7 of each: compares into
// mask registers go through one unit of the processor, which the other work
// of a block would keep waiting, while byte additions, shuffles and
// three-input logic spread over all of them. Only two masks are made per
// block: the last digits and the bytes that stop the scan.
#ifndef K32PNM_PNM_TEXT_SCAN_AVX512_H
#define K32PNM_PNM_TEXT_SCAN_AVX512_H

#include "pnm/bmi2_bits.h"
#include "pnm/text_scan.h"

#ifdef K32PNM_AVX512_LEVELS
namespace textscan {

namespace {

struct Avx512Lanes64 {
    typedef __m512i Lanes;
    typedef __mmask64 Bits;
    typedef uint64_t Mask;
    static Lanes Load(const uint8_t* bytes) { return _mm512_loadu_si512(bytes); }
    // Bytes where `bits` is set, 0 elsewhere; the others are not read.
    static Lanes LoadSome(Bits bits, const uint8_t* bytes) {
        return _mm512_maskz_loadu_epi8(bits, bytes);
    }
    static Lanes Set(char byte) { return _mm512_set1_epi8(byte); }
    static Lanes Table(__m128i table) { return _mm512_maskz_broadcast_i32x4(~__mmask16{0}, table); }
    static Lanes Sub(Lanes a, Lanes b) { return _mm512_sub_epi8(a, b); }
    static Lanes Add(Lanes a, Lanes b) { return _mm512_add_epi8(a, b); }
    static Lanes AddsU(Lanes a, Lanes b) { return _mm512_adds_epu8(a, b); }
    static Lanes SubsI(Lanes a, Lanes b) { return _mm512_subs_epi8(a, b); }
    static Lanes Xor(Lanes a, Lanes b) { return _mm512_xor_si512(a, b); }
    static Lanes Shuffle(Lanes table, Lanes index) { return _mm512_shuffle_epi8(table, index); }
    template <int kFunction>
    static Lanes Logic(Lanes a, Lanes b, Lanes c) {
        return _mm512_ternarylogic_epi32(a, b, c, kFunction);
    }
    static Bits HighBits(Lanes lanes) { return _mm512_movepi8_mask(lanes); }
    static bool NoneSet(Bits bits) { return _kortestz_mask64_u8(bits, bits) != 0; }
    static void Store(uint8_t* bytes, Lanes lanes) { _mm512_storeu_si512(bytes, lanes); }
    // At most 32 samples: the lower half of the packed levels holds them all.
    static void StorePacked(uint8_t* out, Bits lasts, Lanes levels) {
        _mm512_mask_storeu_epi8(out, 0xFFFFFFFFu, _mm512_maskz_compress_epi8(lasts, levels));
    }
    // The first `count` packed levels alone.
    static void StoreSomePacked(uint8_t* out, Bits lasts, Lanes levels, unsigned count) {
        _mm512_mask_storeu_epi8(out, LowBits(count), _mm512_maskz_compress_epi8(lasts, levels));
    }
    static Mask LowBits(unsigned count) { return count >= 64 ? ~Mask{0} : (Mask{1} << count) - 1; }
    static Mask Deposit(Mask bits, Mask mask) { return pnm::Deposit(bits, mask); }
    static unsigned Count(Mask bits) { return static_cast<unsigned>(__builtin_popcountll(bits)); }
};

struct Avx512Lanes32 {
    typedef __m256i Lanes;
    typedef __mmask32 Bits;
    typedef uint32_t Mask;
    static Lanes Load(const uint8_t* bytes) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    }
    static Lanes LoadSome(Bits bits, const uint8_t* bytes) {
        return _mm256_maskz_loadu_epi8(bits, bytes);
    }
    static Lanes Set(char byte) { return _mm256_set1_epi8(byte); }
    static Lanes Table(__m128i table) { return _mm256_broadcastsi128_si256(table); }
    static Lanes Sub(Lanes a, Lanes b) { return _mm256_sub_epi8(a, b); }
    static Lanes Add(Lanes a, Lanes b) { return _mm256_add_epi8(a, b); }
    static Lanes AddsU(Lanes a, Lanes b) { return _mm256_adds_epu8(a, b); }
    static Lanes SubsI(Lanes a, Lanes b) { return _mm256_subs_epi8(a, b); }
    static Lanes Xor(Lanes a, Lanes b) { return _mm256_xor_si256(a, b); }
    static Lanes Shuffle(Lanes table, Lanes index) { return _mm256_shuffle_epi8(table, index); }
    template <int kFunction>
    static Lanes Logic(Lanes a, Lanes b, Lanes c) {
        return _mm256_ternarylogic_epi32(a, b, c, kFunction);
    }
    static Bits HighBits(Lanes lanes) { return _mm256_movepi8_mask(lanes); }
    static bool NoneSet(Bits bits) { return _kortestz_mask32_u8(bits, bits) != 0; }
    static void Store(uint8_t* bytes, Lanes lanes) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes), lanes);
    }
    // At most 16 samples.
    static void StorePacked(uint8_t* out, Bits lasts, Lanes levels) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm256_castsi256_si128(_mm256_maskz_compress_epi8(lasts, levels)));
    }
    static void StoreSomePacked(uint8_t* out, Bits lasts, Lanes levels, unsigned count) {
        _mm256_mask_storeu_epi8(out, _bzhi_u32(~0u, count),
                                _mm256_maskz_compress_epi8(lasts, levels));
    }
    static Mask LowBits(unsigned count) { return _bzhi_u32(~0u, count); }
    static Mask Deposit(Mask bits, Mask mask) { return pnm::Deposit(bits, mask); }
    static unsigned Count(Mask bits) { return static_cast<unsigned>(__builtin_popcount(bits)); }
};

// Three-input logic by truth table: bit (a << 2 | b << 1 | c) of the function
// is the result for those inputs.
constexpr int kAOrBAndC = 0xF8;
constexpr int kAnyOfThree = 0xFE;
constexpr int kNeitherAOrB = 0x03;
constexpr int kAAndBOrNotC = 0xD5;

// A byte minus "0", plus 0x76 with saturation: bit 7 is clear for the digits
// alone.
template <typename V>
inline typename V::Lanes NotDigits(typename V::Lanes bytes) {
    return V::AddsU(V::Sub(bytes, V::Set('0')), V::Set(0x76));
}

// A byte minus "0" as signed bytes with saturation, in one step: a digit's
// value, negative (bit 7 set) below "0" and from 0x80 on, but 10 to 79 for the
// bytes from ":" to 0x7F, which are no digits either. Where these units
// decide, such a byte stops the scan before they are used; only the byte
// before the first block is not looked at that way, and the loop does not
// start behind one.
template <typename V>
inline typename V::Lanes RoughUnits(typename V::Lanes bytes) {
    return V::SubsI(bytes, V::Set('0'));
}

// Bit 7 is clear for the blanks alone: the shuffle gives a blank's own byte
// back, and anything not 0 saturates into bit 7.
template <typename V>
inline typename V::Lanes NotBlanks(typename V::Lanes bytes, typename V::Lanes blankOf) {
    return V::AddsU(V::Xor(V::Shuffle(blankOf, bytes), bytes), V::Set(0x7F));
}

// TakeShortSamples for the levels with AVX-512: the same samples, the same
// place to stop and the same `next`, but up to the end of the fill. The bytes
// that stop the scan are those that are neither digit nor blank, the fourth
// digits of numbers, and the end. Each lane looks at the byte ahead of it
// for them, as for a last digit's blank: the last lane sees the first byte
// of the next block, and the first byte of all is looked at before the loop.
// When a block sees one, the samples before it are taken and the scan ends;
// where that byte is the next block's first, that block would have taken
// nothing and ended it. The last block of the fill is read with masked loads
// that give 0 behind its end, a byte that stops.
template <typename V>
inline uint32_t TakeShortLevelsByLanes(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                       uint32_t k, uint32_t count) {
    typedef typename V::Lanes Lanes;
    typedef typename V::Mask Mask;
    constexpr unsigned kBytes = kBlockBytes<Mask>;
    // Counts that shrink, with the ends they count to, rather than
    // pointers that grow, so that the 32-bit build keeps them in registers.
    size_t left = static_cast<size_t>(end - next);  // bytes from the block on
    size_t room = count - k;                         // samples the row has room for
    uint8_t* const rowEnd = row + count;
    const uint8_t* after = next;  // behind the last taken sample's ending blank
    // Behind the byte before `next`, which is no digit, a first byte that is
    // no blank either stops the scan at once; so does a byte before it that
    // rough units would take for a digit.
    if (left == 0 || room == 0 || pnm::kByteClass.of[*next] == pnm::BYTE_OTHER ||
        (next[-1] >= '0' && next[-1] < 0x80))
        return k;
    const Lanes highBit = V::Set(static_cast<char>(0x80));
    const Lanes blankOf = V::Table(Ssse3Lanes::BlankOf());
    const Lanes tenTimes = V::Table(Ssse3Lanes::TenTimes());
    const Lanes hundredTimes = V::Table(Ssse3Lanes::HundredTimes());
    for (;;) {
        const uint8_t* const block = end - left;
        const bool whole = left > kBytes;  // the byte ahead of the last lane is in the fill
        Lanes bytes, ahead, before, twoBefore;
        if (whole) {
            bytes = V::Load(block);
            ahead = V::Load(block + 1);
            before = V::Load(block - 1);
            twoBefore = V::Load(block - 2);
        } else {
            const unsigned lanes = static_cast<unsigned>(left);
            bytes = V::LoadSome(V::LowBits(lanes), block);
            ahead = V::LoadSome(V::LowBits(lanes - 1), block + 1);
            before = V::LoadSome(V::LowBits(lanes + 1), block - 1);
            twoBefore = V::LoadSome(V::LowBits(lanes + 2), block - 2);
        }
        const Lanes units = RoughUnits<V>(bytes);
        const Lanes unitsBefore = RoughUnits<V>(before);
        const Lanes unitsTwoBefore = RoughUnits<V>(twoBefore);
        const Lanes notDigitAhead = NotDigits<V>(ahead);
        const Lanes notBlankAhead = NotBlanks<V>(ahead, blankOf);
        // A hundreds digit counts only with a tens digit behind it; bit 7 of
        // the index is set unless both are digits.
        const Lanes hundredsIndex =
            V::template Logic<kAOrBAndC>(unitsTwoBefore, unitsBefore, highBit);
        const Lanes values =
            V::AddsU(V::Add(units, V::Shuffle(tenTimes, unitsBefore)),
                     V::Shuffle(hundredTimes, hundredsIndex));
        // The byte ahead stops the scan when it is neither digit nor blank,
        // or a digit behind three digits.
        const Lanes shortRun = V::template Logic<kAnyOfThree>(notDigitAhead, units, hundredsIndex);
        const Lanes stops =
            V::template Logic<kAAndBOrNotC>(notDigitAhead, notBlankAhead, shortRun);
        const Lanes lasts = V::template Logic<kNeitherAOrB>(units, notBlankAhead, highBit);
        const typename V::Bits stopBits = V::HighBits(stops);
        const typename V::Bits lastBits = V::HighBits(lasts);
        Mask taking = static_cast<Mask>(lastBits);
        // A block holds at most one sample per two bytes: with room for that
        // many, the row's end needs no look.
        if (V::NoneSet(stopBits) && room >= kMaxSamples<Mask>) {
            V::StorePacked(rowEnd - room, lastBits, values);
            room -= V::Count(taking);
            if (taking != 0) after = block + HighestBit(taking) + 2;
            left -= kBytes;
            continue;
        }
        const Mask stop = static_cast<Mask>(stopBits);
        // Last digits before the first byte ahead that stops (their blank
        // comes before it), and no more than the row has room for.
        if (stop != 0) taking &= (stop & (0 - stop)) - 1;
        unsigned taken = V::Count(taking);
        if (taken > room) {
            taken = static_cast<unsigned>(room);
            taking = V::Deposit(V::LowBits(taken), taking);
        }
        if (taking != 0) {
            V::StoreSomePacked(rowEnd - room, static_cast<typename V::Bits>(taking), values, taken);
            room -= taken;
            after = block + HighestBit(taking) + 2;
        }
        if (stop != 0 || room == 0) break;
        left -= kBytes;
    }
    next = after;
    return count - static_cast<uint32_t>(room);
}

}  // namespace

}  // namespace textscan
#endif

#endif
