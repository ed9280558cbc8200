// The levels scanner with AVX-512: a block in one 64-byte register with a
// 64-bit mask per class, in the 64-bit and the 32-bit build alike, a fixed
// stride apart as in text_scan.h, and a block's levels packed in one step by
// the mask of last digits (VBMI2's byte compress).
//
// The classes stay in the registers' bytes, as bit 7 of each: compares into
// mask registers go through one unit of the processor, which the other work
// of a block would keep waiting, while byte additions, shuffles and
// three-input logic spread over all of them. Only two masks are made per
// block: the last digits and the bytes that stop the scan.
//
// A 32-bit build has no 64-bit general registers: there the loop keeps its
// masks in the mask registers, counts them a half at a time, and moves them
// through memory only where a scan ends.
#ifndef K32PNM_BLOCKSCAN_TEXT_SCAN_AVX512_H
#define K32PNM_BLOCKSCAN_TEXT_SCAN_AVX512_H

#include "blockscan/bmi2_bits.h"
#include "pnm/byte_classes.h"
#include "blockscan/text_scan.h"

#ifdef K32PNM_AVX512_LEVELS
namespace textscan {

namespace {

typedef __mmask64 LaneBits;

// How many lanes are set: in the 32-bit build a half at a time, each moved
// to a general register from the mask register.
inline unsigned CountLanes(LaneBits bits) {
#if defined(__x86_64__)
    return static_cast<unsigned>(__builtin_popcountll(_cvtmask64_u64(bits)));
#else
    // kmovd moves a mask register's low half. The compiler's own way to a
    // 32-bit mask goes through general registers and back through memory,
    // where a 64-bit load of two 32-bit stores waits for both every block.
    const LaneBits high = _kshiftri_mask64(bits, 32);
    uint32_t lowHalf, highHalf;
    __asm__("kmovd %1, %0" : "=r"(lowHalf) : "k"(bits));
    __asm__("kmovd %1, %0" : "=r"(highHalf) : "k"(high));
    return static_cast<unsigned>(__builtin_popcount(lowHalf) + __builtin_popcount(highHalf));
#endif
}

// The lanes as an integer, for the block where a scan ends.
inline uint64_t MaskOfLanes(LaneBits bits) {
#if defined(__x86_64__)
    return _cvtmask64_u64(bits);
#else
    // Through memory, in two halves: the compiler's own way takes the
    // register pair apart inside the loop.
    LaneBits kept;
    _store_mask64(&kept, bits);
    uint32_t halves[2];
    std::memcpy(halves, &kept, sizeof halves);
    return halves[0] | static_cast<uint64_t>(halves[1]) << 32;
#endif
}

// The lowest `count` lanes, all 64 from 64 on.
inline uint64_t LowLanes(unsigned count) {
    return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
}

// Here and below the masked forms of intrinsics, whose unmasked ones GCC 12
// warns about.
inline __m512i ByteTable(__m128i sixteen) {
    return _mm512_maskz_broadcast_i32x4(~__mmask16{0}, sixteen);
}

// Bit 7 set for the bytes of "?" and below that are neither digit nor blank;
// every byte above "?" is looked up as "?".
struct OthersTable {
    alignas(64) uint8_t of[64];
};

constexpr OthersTable MakeOthersTable() {
    OthersTable table{};
    for (unsigned byte = 0; byte < 64; ++byte)
        table.of[byte] = pnm::kByteClass.of[byte] == pnm::BYTE_OTHER ? 0x80 : 0;
    return table;
}

constexpr OthersTable kOthers = MakeOthersTable();

// Three-input logic by truth table: bit (a << 2 | b << 1 | c) of the function
// is the result for those inputs.
constexpr int kAOrBAndC = 0xF8;
constexpr int kAnyOfThree = 0xFE;
constexpr int kAOrNotB = 0xF3;   // whatever c
constexpr int kBAndNotA = 0x0C;  // whatever c

// A byte minus "0" as signed bytes with saturation, in one step: a digit's
// value, negative (bit 7 set) below "0" and from 0x80 on, but 10 to 79 for the
// bytes from ":" to 0x7F, which are no digits either. Where these units
// decide, such a byte stops the scan before they are used; only the byte
// before the first block is not looked at that way, and the loop does not
// start behind one.
inline __m512i RoughUnits(__m512i bytes) { return _mm512_subs_epi8(bytes, _mm512_set1_epi8('0')); }

// Bit 7 set for a digit with no digit ahead: a blank, or a byte that stops
// the scan there.
inline __m512i LastDigits(__m512i units, __m512i unitsAhead) {
    return _mm512_ternarylogic_epi32(units, unitsAhead, unitsAhead, kBAndNotA);
}

inline __m512i Others(__m512i bytes, __m512i others) {
    const __m512i index = _mm512_min_epu8(bytes, _mm512_set1_epi8(0x3F));
    return _mm512_maskz_permutexvar_epi8(~LaneBits{0}, index, others);
}

// TakeShortSamples for the levels with AVX-512: the same samples, the same
// place to stop and the same `next`, but up to the end of the fill. The bytes
// that stop the scan are those that are neither digit nor blank, the fourth
// digits of numbers, and the end. Each lane looks at the byte ahead of it
// for them, as for a last digit's blank: the last lane sees the first byte
// of the next block, and the first byte of all is looked at before the loop.
// When a block sees one, the samples before it are taken and the scan ends;
// where that byte is the next block's first, that block would have taken
// nothing and ended it. A lane's classes may be wrong from the first lane
// that stops on: none of them is used. The last block of the fill is read
// with masked loads that give 0 behind its end, a byte that stops.
inline uint32_t TakeShortLevelsByLanes(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                       uint32_t k, uint32_t count) {
    constexpr unsigned kBytes = 64;
    constexpr unsigned kMostSamples = kBytes / 2;
    // Counts that shrink, with the ends they count to, rather than
    // pointers that grow, so that the 32-bit build keeps them in registers.
    size_t left = static_cast<size_t>(end - next);  // bytes from the block on
    size_t room = count - k;                         // samples the row has room for
    uint8_t* const rowEnd = row + count;
    if (LevelsScanEndsAtOnce(next, left, room)) return k;
    // The block where the scan ends, and the last digits it takes there.
    const uint8_t* lastBlock;
    uint64_t lastTaking;
    const __m512i highBit = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i others = _mm512_load_si512(kOthers.of);
    const __m512i tenTimes = ByteTable(Ssse3Lanes::TenTimes());
    const __m512i hundredTimes = ByteTable(Ssse3Lanes::HundredTimes());
    for (;;) {
        const uint8_t* const block = end - left;
        const bool whole = left > kBytes;  // the byte ahead of the last lane is in the fill
        __m512i bytes, ahead, before, twoBefore;
        if (whole) {
            bytes = _mm512_loadu_si512(block);
            ahead = _mm512_loadu_si512(block + 1);
            before = _mm512_loadu_si512(block - 1);
            twoBefore = _mm512_loadu_si512(block - 2);
        } else {
            // One count's mask shifted, not four counts, which the
            // compiler would keep apart through the whole loop.
            const uint64_t lanes = LowLanes(static_cast<unsigned>(left));
            bytes = _mm512_maskz_loadu_epi8(lanes, block);
            ahead = _mm512_maskz_loadu_epi8(lanes >> 1, block + 1);
            before = _mm512_maskz_loadu_epi8(lanes << 1 | 1, block - 1);
            twoBefore = _mm512_maskz_loadu_epi8(lanes << 2 | 3, block - 2);
        }
        const __m512i units = RoughUnits(bytes);
        const __m512i unitsBefore = RoughUnits(before);
        const __m512i unitsTwoBefore = RoughUnits(twoBefore);
        // Bit 7 clear for a digit ahead, but also for ":" to 0x7F, which are
        // others as well.
        const __m512i unitsAhead = RoughUnits(ahead);
        const __m512i otherAhead = Others(ahead, others);
        // A hundreds digit counts only with a tens digit behind it; bit 7 of
        // the index is set unless both are digits.
        const __m512i hundredsIndex =
            _mm512_ternarylogic_epi32(unitsTwoBefore, unitsBefore, highBit, kAOrBAndC);
        const __m512i values =
            _mm512_adds_epu8(_mm512_add_epi8(units, _mm512_shuffle_epi8(tenTimes, unitsBefore)),
                             _mm512_shuffle_epi8(hundredTimes, hundredsIndex));
        // The byte ahead stops the scan when it is neither digit nor blank,
        // or a digit behind three digits.
        const __m512i shortRun =
            _mm512_ternarylogic_epi32(unitsAhead, units, hundredsIndex, kAnyOfThree);
        const __m512i stops = _mm512_ternarylogic_epi32(otherAhead, shortRun, shortRun, kAOrNotB);
        const __m512i lasts = LastDigits(units, unitsAhead);
        const LaneBits stopBits = _mm512_movepi8_mask(stops);
        const LaneBits lastBits = _mm512_movepi8_mask(lasts);
        // A block holds at most one sample per two bytes: with room for that
        // many, the row's end needs no look.
        if (room >= kMostSamples && _kortestz_mask64_u8(stopBits, stopBits)) {
            // The lower half, where the packed levels all lie, by a mask of
            // words that the 32-bit build has in a general register.
            _mm512_mask_storeu_epi64(rowEnd - room, 0x0F,
                                     _mm512_maskz_compress_epi8(lastBits, values));
            room -= CountLanes(lastBits);
            left -= kBytes;
            continue;
        }
        const uint64_t stop = MaskOfLanes(stopBits);
        uint64_t taking = MaskOfLanes(lastBits);
        // Last digits before the first byte ahead that stops (their blank
        // comes before it), and no more than the row has room for.
        if (stop != 0) taking &= (stop & (0 - stop)) - 1;
        unsigned taken = static_cast<unsigned>(__builtin_popcountll(taking));
        if (taken > room) {
            taken = static_cast<unsigned>(room);
            taking = pnm::Deposit(LowLanes(taken), taking);
        }
        if (taking != 0) {
            _mm512_mask_storeu_epi8(rowEnd - room, LowLanes(taken),
                                    _mm512_maskz_compress_epi8(taking, values));
            room -= taken;
        }
        if (stop != 0 || room == 0) {
            lastBlock = block;
            lastTaking = taking;
            break;
        }
        left -= kBytes;
    }
    PlaceBehindLastTaken(next, lastBlock, lastTaking, [](const uint8_t* block) {
        return MaskOfLanes(_mm512_movepi8_mask(LastDigits(
            RoughUnits(_mm512_loadu_si512(block)), RoughUnits(_mm512_loadu_si512(block + 1)))));
    });
    return count - static_cast<uint32_t>(room);
}

}  // namespace

}  // namespace textscan
#endif

#endif
