// The levels scanner with AVX2: 64-byte blocks as two 32-byte halves, in the
// 64-bit and the 32-bit build alike, a fixed stride apart as in text_scan.h.
//
// Number ends are at least two bytes apart (a digit and its blank), so each
// byte pair holds at most one: a blend puts the pair's level into its first
// byte, which halves the bytes to be packed. Each 16-byte lane's eight pairs
// are then packed by one byte shuffle whose control the table of pairs gives
// (kPairGather, text_scan.h), each group stored at a place that a count of
// the bits before it gives, so that no store waits for another's place. A
// block's pair mask has 32 bits: the 32-bit build keeps it in one register.
//
// The classes stay in the registers' bytes, as bit 7 of each, as in the
// AVX-512 scanner (text_scan_avx512.h).
#ifndef K32PNM_BLOCKSCAN_TEXT_SCAN_AVX2_H
#define K32PNM_BLOCKSCAN_TEXT_SCAN_AVX2_H

#include "pnm/byte_classes.h"
#include "blockscan/text_scan.h"

#ifdef K32PNM_AVX2_LEVELS
namespace textscan {

namespace {

// AVX2's byte shuffle looks up in each sixteen-byte half of a register on its
// own, so the tables stand in both.
inline __m256i BothHalves(__m128i table) { return _mm256_broadcastsi128_si256(table); }

inline __m256i LoadLanes32(const uint8_t* bytes) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

// What a half block's lanes say, each in its lane's byte.
struct HalfLanes {
    __m256i levels;  // the number of up to three digits ending at the byte, cut to 255
    __m256i ends;    // bit 7: a digit with no digit ahead
    __m256i goes;    // bit 7: the byte ahead does not stop the scan
};

struct HalfConstants {
    __m256i digitZero, nine, tenTimes, hundredTimes, blankOf;
};

inline HalfConstants MakeHalfConstants() {
    return {_mm256_set1_epi8('0'), _mm256_set1_epi8(9), BothHalves(Ssse3Lanes::TenTimes()),
            BothHalves(Ssse3Lanes::HundredTimes()), BothHalves(Ssse3Lanes::BlankOf())};
}

// A byte minus "0" as signed bytes with saturation: a digit's value, negative
// (bit 7 set) below "0" and from 0x80 on, but 10 to 79 for the bytes from ":"
// to 0x7F, which are no digits either. Where these rough units decide, such
// a byte stops the scan at the lane before it, so that nothing they decide
// is used; only the bytes before the first block are not looked at that
// way, and the loop does not start behind one.
inline __m256i RoughUnits(__m256i bytes, const HalfConstants& c) {
    return _mm256_subs_epi8(bytes, c.digitZero);
}

// Bit 7: a digit with no digit ahead, by rough units: where the byte ahead is
// a rough digit but none, it stops the scan there.
inline __m256i Ends(__m256i units, __m256i unitsAhead) {
    return _mm256_andnot_si256(units, unitsAhead);
}

// The 32 bytes at `at`; reads the two before them and the one behind.
inline HalfLanes ClassifyHalf(const uint8_t* at, const HalfConstants& c) {
    const __m256i ahead = LoadLanes32(at + 1);
    const __m256i units = RoughUnits(LoadLanes32(at), c);
    const __m256i unitsBefore = RoughUnits(LoadLanes32(at - 1), c);
    const __m256i unitsTwoBefore = RoughUnits(LoadLanes32(at - 2), c);
    const __m256i unitsAhead = RoughUnits(ahead, c);
    // A hundreds digit counts only with a tens digit behind it: the index
    // has bit 7 set, which the shuffle gives 0 for, unless both are digits.
    const __m256i hundredsIndex = _mm256_blendv_epi8(unitsTwoBefore, unitsBefore, unitsBefore);
    const __m256i levels = _mm256_adds_epu8(
        _mm256_add_epi8(units, _mm256_shuffle_epi8(c.tenTimes, unitsBefore)),
        _mm256_shuffle_epi8(c.hundredTimes, hundredsIndex));
    const __m256i blanksAhead = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(c.blankOf, ahead), ahead);
    // Bit 7: fewer than three digits end at the byte.
    const __m256i shortRun = _mm256_or_si256(units, hundredsIndex);
    // The byte ahead lets the scan go on when it is a blank, or a digit that
    // is no fourth one. Where its rough units are below 0 it is no digit and
    // the blank test decides; from 10 on it is neither digit nor blank.
    const __m256i goes = _mm256_andnot_si256(_mm256_cmpgt_epi8(unitsAhead, c.nine),
                                             _mm256_blendv_epi8(shortRun, blanksAhead, unitsAhead));
    return {levels, Ends(units, unitsAhead), goes};
}

inline uint32_t LaneBits32(__m256i lanes) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(lanes));
}

inline uint64_t LaneBits64(__m256i low, __m256i high) {
    return LaneBits32(low) | static_cast<uint64_t>(LaneBits32(high)) << 32;
}

// The ends of the block at `block`, bit i for byte i.
inline uint64_t EndsOfBlock(const uint8_t* block, const HalfConstants& c) {
    __m256i ends[2];
    for (unsigned half = 0; half < 2; ++half) {
        const uint8_t* at = block + 32 * half;
        ends[half] = Ends(RoughUnits(LoadLanes32(at), c), RoughUnits(LoadLanes32(at + 1), c));
    }
    return LaneBits64(ends[0], ends[1]);
}

// The controls of a register's two groups, one in each 16-byte lane.
inline __m256i GatherControl(uint32_t lowGroup, uint32_t highGroup) {
    const __m128i low =
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPairGather.of[lowGroup]));
    const __m128i high =
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPairGather.of[highGroup]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// A vector store: the 32-bit build would split an integer one into two.
inline void StoreEight(uint8_t* at, __m128i low) {
    _mm_storel_pi(reinterpret_cast<__m64*>(at), _mm_castsi128_ps(low));
}

// The AVX2 scanner's blocks for TakeLevelsByBlocks (text_scan.h): two halves.
struct PairBlocks {
    typedef HalfConstants Constants;
    struct Lanes {
        HalfLanes low, high;
    };

    static Constants MakeConstants() { return MakeHalfConstants(); }

    static Lanes Classify(const uint8_t* bytes, const Constants& c) {
        return {ClassifyHalf(bytes, c), ClassifyHalf(bytes + 32, c)};
    }

    static bool AllGo(const Lanes& lanes) {
        return LaneBits32(_mm256_and_si256(lanes.low.goes, lanes.high.goes)) == ~0u;
    }

    static size_t TakeAll(const Lanes& lanes, uint8_t* rowEnd, size_t room) {
        // Each pair's end flag: the end bytes of rough units are 0xD0 to
        // 0xF0 where the block is whole, the others 0x26 or less, so a
        // pair's sum is 208 or more with an end and 76 or less without.
        // Packed, each 16-byte lane holds the low half's eight pairs before
        // the high half's, so the groups go out as bits 0, 16, 8 and 24 of
        // the mask.
        const __m256i ones = _mm256_set1_epi8(1);
        const uint32_t pairs =
            LaneBits32(_mm256_packus_epi16(_mm256_maddubs_epi16(lanes.low.ends, ones),
                                           _mm256_maddubs_epi16(lanes.high.ends, ones)));
        // Each pair's level in its first byte: its own where it is the end,
        // else the second's.
        const __m256i lowPairs = _mm256_blendv_epi8(_mm256_srli_epi16(lanes.low.levels, 8),
                                                    lanes.low.levels, lanes.low.ends);
        const __m256i highPairs = _mm256_blendv_epi8(_mm256_srli_epi16(lanes.high.levels, 8),
                                                     lanes.high.levels, lanes.high.ends);
        const __m256i lowTaken =
            _mm256_shuffle_epi8(lowPairs, GatherControl(pairs & 0xFF, pairs >> 16 & 0xFF));
        const __m256i highTaken =
            _mm256_shuffle_epi8(highPairs, GatherControl(pairs >> 8 & 0xFF, pairs >> 24));
        uint8_t* const out = rowEnd - room;
        StoreEight(out, _mm256_castsi256_si128(lowTaken));
        StoreEight(out + __builtin_popcount(pairs & 0xFFu), _mm256_extracti128_si256(lowTaken, 1));
        StoreEight(out + __builtin_popcount(pairs & 0xFF00FFu), _mm256_castsi256_si128(highTaken));
        StoreEight(out + __builtin_popcount(pairs & 0xFFFFFFu),
                   _mm256_extracti128_si256(highTaken, 1));
        return static_cast<unsigned>(__builtin_popcount(pairs));
    }

    static uint64_t Goes(const Lanes& lanes) { return LaneBits64(lanes.low.goes, lanes.high.goes); }
    static uint64_t Ends(const Lanes& lanes) { return LaneBits64(lanes.low.ends, lanes.high.ends); }

    static void StoreLevels(const Lanes& lanes, uint8_t* levels) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(levels), lanes.low.levels);
        _mm256_store_si256(reinterpret_cast<__m256i*>(levels + 32), lanes.high.levels);
    }

    static uint64_t EndsOf(const uint8_t* block, const Constants& c) { return EndsOfBlock(block, c); }
};

// TakeShortSamples for the levels with AVX2.
inline uint32_t TakeShortLevelsByPairs(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                       uint32_t k, uint32_t count) {
    return TakeLevelsByBlocks<PairBlocks>(next, end, row, k, count);
}

}  // namespace

}  // namespace textscan
#endif

#endif
