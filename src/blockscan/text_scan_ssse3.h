// The levels scanner with SSSE3: 64-byte blocks as four 16-byte quarters, in
// the 64-bit and the 32-bit build alike, a fixed stride apart as in
// text_scan.h, after the AVX2 scanner (text_scan_avx2.h), whose steps it
// takes with a quarter of its register width.
//
// The processors it is for, from the Core 2 on, have no blend by a byte mask
// (SSE4.1) and no popcnt: the masks of the blends come from compares, and a
// group's count from the gather table. Each pair's level goes into the low
// byte of its 16-bit word by a multiply-add of the levels masked to the ends,
// and each quarter's eight pairs are packed by one byte shuffle from the
// table.
#ifndef K32PNM_BLOCKSCAN_TEXT_SCAN_SSSE3_H
#define K32PNM_BLOCKSCAN_TEXT_SCAN_SSSE3_H

#include "pnm/byte_classes.h"
#include "blockscan/text_scan.h"

#ifdef K32PNM_SSSE3_LEVELS
namespace textscan {

namespace {

// What a quarter block's lanes say, each in its lane's byte.
struct QuarterLanes {
    __m128i levels;  // the number of up to three digits ending at the byte, cut to 255
    __m128i ends;    // bit 7: a digit with no digit ahead
    __m128i goes;    // bit 7: the byte ahead does not stop the scan
};

struct QuarterConstants {
    __m128i digitZero, nine, tenTimes, hundredTimes, blankOf;
};

inline QuarterConstants MakeQuarterConstants() {
    return {_mm_set1_epi8('0'), _mm_set1_epi8(9), Ssse3Lanes::TenTimes(),
            Ssse3Lanes::HundredTimes(), Ssse3Lanes::BlankOf()};
}

// A byte minus "0" as signed bytes with saturation, as in the AVX2 scanner:
// a digit's value, negative below "0" and from 0x80 on, 10 to 79 for the
// bytes from ":" to 0x7F, which stop the scan at the lane before them.
inline __m128i QuarterUnits(const uint8_t* at, const QuarterConstants& c) {
    return _mm_subs_epi8(LoadLanes(at), c.digitZero);
}

// Bit 7: a digit with no digit ahead, by rough units.
inline __m128i QuarterEnds(__m128i units, __m128i unitsAhead) {
    return _mm_andnot_si128(units, unitsAhead);
}

// The 16 bytes at `at`; reads the two before them and the one behind.
inline QuarterLanes ClassifyQuarter(const uint8_t* at, const QuarterConstants& c) {
    const __m128i ahead = LoadLanes(at + 1);
    const __m128i units = QuarterUnits(at, c);
    const __m128i unitsBefore = QuarterUnits(at - 1, c);
    const __m128i unitsTwoBefore = QuarterUnits(at - 2, c);
    const __m128i unitsAhead = _mm_subs_epi8(ahead, c.digitZero);
    // A hundreds digit counts only with a tens digit behind it: the index
    // has bit 7 set, which the shuffle gives 0 for, unless both are digits.
    const __m128i hundredsIndex =
        _mm_or_si128(unitsTwoBefore, _mm_cmplt_epi8(unitsBefore, _mm_setzero_si128()));
    const __m128i levels =
        _mm_adds_epu8(_mm_add_epi8(units, _mm_shuffle_epi8(c.tenTimes, unitsBefore)),
                      _mm_shuffle_epi8(c.hundredTimes, hundredsIndex));
    const __m128i blanksAhead = _mm_cmpeq_epi8(_mm_shuffle_epi8(c.blankOf, ahead), ahead);
    // Bit 7: fewer than three digits end at the byte.
    const __m128i shortRun = _mm_or_si128(units, hundredsIndex);
    // The byte ahead lets the scan go on when it is a blank, or a digit (its
    // rough units 0 to 9) that is no fourth one.
    const __m128i goes = _mm_or_si128(
        blanksAhead, _mm_andnot_si128(_mm_cmpgt_epi8(unitsAhead, c.nine),
                                      _mm_andnot_si128(unitsAhead, shortRun)));
    return {levels, QuarterEnds(units, unitsAhead), goes};
}

inline uint32_t QuarterBits(__m128i lanes) {
    return static_cast<uint32_t>(_mm_movemask_epi8(lanes));
}

// The ends of the block at `block`, bit i for byte i.
inline uint64_t EndsOfQuarters(const uint8_t* block, const QuarterConstants& c) {
    uint64_t ends = 0;
#pragma GCC unroll 4
    for (unsigned quarter = 0; quarter < 4; ++quarter) {
        const uint8_t* at = block + 16 * quarter;
        const __m128i lanes = QuarterEnds(QuarterUnits(at, c), QuarterUnits(at + 1, c));
        ends |= static_cast<uint64_t>(QuarterBits(lanes)) << (16 * quarter);
    }
    return ends;
}

// Each pair's level in the low byte of its 16-bit word, 0 in the high one:
// the levels but at the ends are 0, and a pair holds at most one end.
inline __m128i PairLevels(const QuarterLanes& quarter, __m128i ones) {
    const __m128i endLanes = _mm_cmplt_epi8(quarter.ends, _mm_setzero_si128());
    return _mm_maddubs_epi16(_mm_and_si128(quarter.levels, endLanes), ones);
}

// A quarter's group of eight pairs packed to `out`, eight bytes stored
// whatever their count; returns the place behind the ones there are.
inline uint8_t* TakePairGroup(uint8_t* out, __m128i pairLevels, uint32_t group) {
    const __m128i control =
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPairGather.of[group]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(pairLevels, control));
    return out + kPairGather.count[group];
}

// The SSSE3 scanner's blocks for TakeLevelsByBlocks (text_scan.h): four
// quarters, unrolled so that they stay in registers.
struct QuarterBlocks {
    typedef QuarterConstants Constants;
    struct Lanes {
        QuarterLanes quarters[4];
    };

    static Constants MakeConstants() { return MakeQuarterConstants(); }

    static Lanes Classify(const uint8_t* bytes, const Constants& c) {
        Lanes lanes;
#pragma GCC unroll 4
        for (unsigned quarter = 0; quarter < 4; ++quarter)
            lanes.quarters[quarter] = ClassifyQuarter(bytes + 16 * quarter, c);
        return lanes;
    }

    static bool AllGo(const Lanes& lanes) {
        const QuarterLanes* q = lanes.quarters;
        return QuarterBits(_mm_and_si128(_mm_and_si128(q[0].goes, q[1].goes),
                                         _mm_and_si128(q[2].goes, q[3].goes))) == 0xFFFFu;
    }

    static size_t TakeAll(const Lanes& lanes, uint8_t* rowEnd, size_t room) {
        const QuarterLanes* q = lanes.quarters;
        // Each pair's end flag, as in the AVX2 scanner: a pair's sum of end
        // bytes is 208 or more with an end and 76 or less without.
        const __m128i ones = _mm_set1_epi8(1);
        const uint32_t low = QuarterBits(
            _mm_packus_epi16(_mm_maddubs_epi16(q[0].ends, ones), _mm_maddubs_epi16(q[1].ends, ones)));
        const uint32_t high = QuarterBits(
            _mm_packus_epi16(_mm_maddubs_epi16(q[2].ends, ones), _mm_maddubs_epi16(q[3].ends, ones)));
        uint8_t* const out = rowEnd - room;
        uint8_t* at = out;
        at = TakePairGroup(at, PairLevels(q[0], ones), low & 0xFF);
        at = TakePairGroup(at, PairLevels(q[1], ones), low >> 8);
        at = TakePairGroup(at, PairLevels(q[2], ones), high & 0xFF);
        at = TakePairGroup(at, PairLevels(q[3], ones), high >> 8);
        return static_cast<size_t>(at - out);
    }

    // Bit i for byte i, from each quarter's lanes that `of` picks.
    template <typename Of>
    static uint64_t Bits(const Lanes& lanes, Of of) {
        uint64_t bits = 0;
#pragma GCC unroll 4
        for (unsigned quarter = 0; quarter < 4; ++quarter)
            bits |= static_cast<uint64_t>(QuarterBits(of(lanes.quarters[quarter]))) << (16 * quarter);
        return bits;
    }

    static uint64_t Goes(const Lanes& lanes) {
        return Bits(lanes, [](const QuarterLanes& quarter) { return quarter.goes; });
    }
    static uint64_t Ends(const Lanes& lanes) {
        return Bits(lanes, [](const QuarterLanes& quarter) { return quarter.ends; });
    }

    static void StoreLevels(const Lanes& lanes, uint8_t* levels) {
        for (unsigned quarter = 0; quarter < 4; ++quarter)
            StoreLanes(levels + 16 * quarter, lanes.quarters[quarter].levels);
    }

    static uint64_t EndsOf(const uint8_t* block, const Constants& c) {
        return EndsOfQuarters(block, c);
    }
};

// TakeShortSamples for the levels with SSSE3.
inline uint32_t TakeShortLevelsByQuarters(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                          uint32_t k, uint32_t count) {
    return TakeLevelsByBlocks<QuarterBlocks>(next, end, row, k, count);
}

}  // namespace

}  // namespace textscan
#endif

#endif
