// Decimal samples several bytes at a time. A block of the chunk is classified
// at once into a digit mask and a whitespace mask; the samples whose last
// digit lies inside the block and whose ending blank follows it are found
// from the masks, and each of one to three digits is converted without a
// branch on its length. Whatever else the text holds (other bytes, longer
// numbers, the end of a fill) is left where it stands for the byte-by-byte
// reader.
//
// Two classifiers fill the masks: one on 32-bit words, which any processor
// runs, and one with SSE2. The block scanner is one template over both and
// over the mask width, so that every pairing can be checked against the
// others. For reads whose levels are the samples cut to 255, SSSE3 and AVX2
// share a loop of their own (TakeLevelsByBlocks below, with their blocks in
// text_scan_ssse3.h and text_scan_avx2.h) and AVX-512 has one
// (text_scan_avx512.h); they keep the classes in their registers and look
// values up by byte shuffles from the tables below.
#ifndef K32PNM_BLOCKSCAN_TEXT_SCAN_H
#define K32PNM_BLOCKSCAN_TEXT_SCAN_H

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "pnm/byte_classes.h"
#include "blockscan/machine.h"

// x86 processors may have SSE2, SSSE3, AVX2 and AVX-512; a file compiled for
// them gets their classifiers. The build compiles each scanner's file for
// its instructions (and every file of an x86-64 build for SSE2).
#if defined(__i386__) || defined(__x86_64__)
#define K32PNM_TEXT_SCAN_SSE2 1
#endif
#if defined(__SSE2__)
#define K32PNM_SSE2_CLASSIFIER 1
#include <emmintrin.h>
#endif
#if defined(__SSSE3__)
#define K32PNM_SSSE3_LEVELS 1
#include <tmmintrin.h>
#endif
#if defined(__AVX2__)
#define K32PNM_AVX2_LEVELS 1
#include <immintrin.h>
#endif
#if defined(__AVX512BW__) && defined(__AVX512VL__) && defined(__AVX512VBMI__) && \
    defined(__AVX512VBMI2__) && defined(__BMI2__)
#define K32PNM_AVX512_LEVELS 1
#endif

namespace textscan {

// For the loops that pack levels by byte pairs: number ends are at least two
// bytes apart (a digit and its blank), so each byte pair holds at most one,
// and a group of eight pairs has a mask of eight bits. `of` is the byte
// shuffle's control that gathers the first bytes of the pairs whose bits the
// mask has set, lowest first, the places behind them 0; `count` how many
// there are.
struct PairGatherTable {
    alignas(8) uint8_t of[256][8];
    uint8_t count[256];
};

constexpr PairGatherTable MakePairGatherTable() {
    PairGatherTable table{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned place = 0;
        for (unsigned pair = 0; pair < 8; ++pair) {
            if ((mask >> pair & 1) != 0) table.of[mask][place++] = static_cast<uint8_t>(2 * pair);
        }
        table.count[mask] = static_cast<uint8_t>(place);
    }
    return table;
}

// One table for every scanner of the module.
inline constexpr PairGatherTable kPairGather = MakePairGatherTable();

// Internal linkage: the SSE2 and SSSE3 scanners' files compile these for their
// processors, and no copy of theirs may stand in for another file's.
namespace {

// What one block holds: bit i stands for byte i.
template <typename Mask>
struct BlockClasses {
    Mask digits;
    Mask blanks;  // space, tab, line feed, carriage return
};

inline uint32_t LoadWord(const uint8_t* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Each byte's high bit, for the bytes of the word that equal `pattern`'s.
inline uint32_t EqualBytes(uint32_t word, uint32_t pattern) {
    const uint32_t differ = word ^ pattern;
    return ~(((differ & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | differ) & 0x80808080u;
}

// Each byte's high bit, for the bytes "0" to "9". The low seven bits plus
// 0x50 carry into the high bit from 0x30 on, plus 0x46 from 0x3A on; neither
// sum leaves its byte.
inline uint32_t DigitBytes(uint32_t word) {
    const uint32_t low = word & 0x7F7F7F7Fu;
    return (low + 0x50505050u) & ~(low + 0x46464646u) & ~word & 0x80808080u;
}

inline uint32_t BlankBytes(uint32_t word) {
    return EqualBytes(word, 0x20202020u) | EqualBytes(word, 0x09090909u) |
           EqualBytes(word, 0x0A0A0A0Au) | EqualBytes(word, 0x0D0D0D0Du);
}

// The four high bits gathered into bits 0 to 3, byte 0 to bit 0: the product
// puts byte i's bit at 21 + i, and no two partial products meet.
inline uint32_t HighBitsMask(uint32_t highBits) {
    return (((highBits >> 7) * 0x00204081u) >> 21) & 0xFu;
}

template <typename Mask>
constexpr unsigned kBlockBytes = sizeof(Mask) * 8;

// The value of one to three digits at `first`: the word is shifted so that the
// last digit lands in its top byte and the bytes behind the number fall out.
inline uint32_t ShortValue(const uint8_t* first, unsigned length) {
    const unsigned shift = 32 - 8 * length;
    const uint32_t digits = (LoadWord(first) << shift) - (0x30303030u << shift);
    return (digits >> 24) + ((digits >> 16) & 0xFFu) * 10 + ((digits >> 8) & 0xFFu) * 100;
}

inline unsigned LowestBit(uint32_t mask) { return static_cast<unsigned>(__builtin_ctz(mask)); }
inline unsigned LowestBit(uint64_t mask) { return static_cast<unsigned>(__builtin_ctzll(mask)); }
inline unsigned HighestBit(uint32_t mask) { return 31 - static_cast<unsigned>(__builtin_clz(mask)); }
inline unsigned HighestBit(uint64_t mask) {
    return 63 - static_cast<unsigned>(__builtin_clzll(mask));
}

// Puts `next` behind the last taken sample's blank, for the SSSE3, AVX2 and
// AVX-512 loops of 64-byte blocks: `taking` holds the last digits taken in
// `block`, where the scan ended. Every block before it took all its last
// digits, so the loops keep no account of them, which would cost them a
// sixth of their time: where that block took none, the blocks before it are
// looked at again (`lastDigitsOf` gives a block's), back to one that has
// some, mostly the one just before.
template <typename LastDigitsOf>
inline void PlaceBehindLastTaken(const uint8_t*& next, const uint8_t* block, uint64_t taking,
                                 LastDigitsOf lastDigitsOf) {
    const uint8_t* const first = next;
    while (taking == 0 && block != first) {
        block -= 64;
        taking = lastDigitsOf(block);
    }
    if (taking != 0) next = block + HighestBit(taking) + 2;
}

// How a classifier hands over the values of a block's numbers.
enum ValueKind {
    VALUES_FROM_FIRST_DIGIT,  // none: each number is converted from its first digit on
    VALUES_SPLIT,             // per byte: hundreds, and tens and units, of the number ending there
};

template <typename Mask>
struct BlockValues {
    uint8_t low[kBlockBytes<Mask>];       // 10 x tens + units
    uint8_t hundreds[kBlockBytes<Mask>];
};

template <typename Mask>
struct WordClassifier {
    static constexpr ValueKind kValues = VALUES_FROM_FIRST_DIGIT;
    static BlockClasses<Mask> Classify(const uint8_t* block, BlockValues<Mask>&) {
        BlockClasses<Mask> classes{0, 0};
        for (unsigned word = 0; word < sizeof(Mask) * 2; ++word) {
            const uint32_t bytes = LoadWord(block + word * 4);
            classes.digits |= static_cast<Mask>(HighBitsMask(DigitBytes(bytes))) << (word * 4);
            classes.blanks |= static_cast<Mask>(HighBitsMask(BlankBytes(bytes))) << (word * 4);
        }
        return classes;
    }
};

#ifdef K32PNM_SSE2_CLASSIFIER
// "0" to "9" plus 0x50 become the signed bytes -128 to -119, and no other
// byte ends up below -118.
inline __m128i DigitLanes(__m128i bytes) {
    return _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(0x50)), _mm_set1_epi8(-118));
}

inline __m128i LoadLanes(const uint8_t* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

inline void StoreLanes(uint8_t* bytes, __m128i lanes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), lanes);
}

// The lanes of sixteen bytes at `at`, and the lanes of the bytes one and two
// before them.
struct SixteenBytes {
    __m128i bytes, before, twoBefore;
};

// Sixteen bytes a step, each step's values worked out by `Lanes`: at each byte
// the number of up to three digits ending there, its own digit as units, the
// byte before it as tens when that is a digit, the one before that as
// hundreds when both are. The bytes one and two before the block are read
// too, so a number that began in the block before gets its whole value.
template <typename Mask, typename Lanes>
inline BlockClasses<Mask> ClassifySixteens(const uint8_t* block, BlockValues<Mask>& values) {
    BlockClasses<Mask> classes{0, 0};
#pragma GCC unroll 4
    for (unsigned step = 0; step < sizeof(Mask) / 2; ++step) {
        const unsigned at = step * 16;
        const SixteenBytes lanes{LoadLanes(block + at), LoadLanes(block + at - 1),
                                 LoadLanes(block + at - 2)};
        Lanes::Values(lanes, values.low + at, values.hundreds + at);
        classes.digits |=
            static_cast<Mask>(static_cast<unsigned>(_mm_movemask_epi8(DigitLanes(lanes.bytes))))
            << at;
        classes.blanks |=
            static_cast<Mask>(static_cast<unsigned>(_mm_movemask_epi8(Lanes::Blanks(lanes.bytes))))
            << at;
    }
    return classes;
}

// The values split: tens and units in `low`, hundreds in `hundreds`.
struct Sse2Lanes {
    static void Values(const SixteenBytes& lanes, uint8_t* low, uint8_t* hundreds) {
        const __m128i digitZero = _mm_set1_epi8('0');
        const __m128i tensDigit = DigitLanes(lanes.before);
        const __m128i hundredsDigit = _mm_and_si128(DigitLanes(lanes.twoBefore), tensDigit);
        const __m128i units = _mm_sub_epi8(lanes.bytes, digitZero);
        const __m128i tens = _mm_and_si128(_mm_sub_epi8(lanes.before, digitZero), tensDigit);
        const __m128i hundred =
            _mm_and_si128(_mm_sub_epi8(lanes.twoBefore, digitZero), hundredsDigit);
        const __m128i twoTens = _mm_add_epi8(tens, tens);
        const __m128i eightTens =
            _mm_add_epi8(_mm_add_epi8(twoTens, twoTens), _mm_add_epi8(twoTens, twoTens));
        StoreLanes(low, _mm_add_epi8(_mm_add_epi8(eightTens, twoTens), units));
        StoreLanes(hundreds, hundred);
    }

    static __m128i Blanks(__m128i bytes) {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
    }
};

template <typename Mask>
struct Sse2Classifier {
    static constexpr ValueKind kValues = VALUES_SPLIT;
    static BlockClasses<Mask> Classify(const uint8_t* block, BlockValues<Mask>& values) {
        return ClassifySixteens<Mask, Sse2Lanes>(block, values);
    }
};
#endif

#ifdef K32PNM_SSSE3_LEVELS
// The levels scanners' tables. SSSE3's byte shuffle looks sixteen-byte tables
// up by each lane's low four bits, which for a digit are its value, and gives
// 0 in lanes whose high bit is set.
struct Ssse3Lanes {
    static __m128i TenTimes() {
        return _mm_setr_epi8(0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 0, 0, 0, 0, 0);
    }
    // Cut to 255 from 3 on: any hundred and tens and units reach it in saturating bytes.
    static __m128i HundredTimes() {
        return _mm_setr_epi8(0, 100, -56, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0);
    }
    // The one blank with each low four bits, and 0x80 where none has them: a
    // lane is a blank where the shuffle gives its own byte back.
    static __m128i BlankOf() {
        return _mm_setr_epi8(' ', -128, -128, -128, -128, -128, -128, -128, -128, '\t', '\n', -128,
                             -128, '\r', -128, -128);
    }
};
#endif

// Bytes a block scan may look at behind the cursor: the block, the byte
// behind it, and the four bytes that the words classifier's conversion loads
// at a first digit.
template <typename Mask>
constexpr unsigned kReach = kBlockBytes<Mask> + 4;

// Bytes before the cursor that a block scan reads: they must be readable,
// and the one just before it is no digit.
constexpr unsigned kLookBehind = 2;

// The pieces that the SSSE3, AVX2 and AVX-512 levels loops share, around
// their blocks of 64 bytes.

// Whether such a scan ends before its first block: at the fill's end, with
// the row full, or behind the byte before `next`, which is no digit, at a
// first byte that is no blank either; so it does at a byte before it that
// rough units would take for a digit.
inline bool LevelsScanEndsAtOnce(const uint8_t* next, size_t left, size_t room) {
    return left == 0 || room == 0 || pnm::kByteClass.of[*next] == pnm::BYTE_OTHER ||
           (next[-1] >= '0' && next[-1] < 0x80);
}

// The fill's last block, from a copy with 0 behind the fill's bytes, a byte
// that stops the scan; the bytes before it and 32 behind it can be read.
struct LastBlockCopy {
    alignas(32) uint8_t bytes[kLookBehind + 64 + 32];

    const uint8_t* Of(const uint8_t* block, size_t left) {
        std::memset(bytes, 0, sizeof bytes);
        std::memcpy(bytes, block - kLookBehind, left + kLookBehind);
        return bytes + kLookBehind;
    }
};

// A block where the scan may end: its last digits (`taking`) before the
// first lane whose byte ahead stops the scan (`stop`), their levels from
// `levels`, one at a time and no more than the row has room for. Returns the
// last one taken.
inline uint64_t TakeLevelsBeforeStop(uint64_t stop, uint64_t taking, const uint8_t* levels,
                                     uint8_t* rowEnd, size_t& room) {
    if (stop != 0) taking &= (stop & (0 - stop)) - 1;
    uint64_t taken = 0;
    for (; taking != 0 && room != 0; --room) {
        taken = taking & (0 - taking);
        *(rowEnd - room) = levels[LowestBit(taking)];
        taking ^= taken;
    }
    return taken;
}

// TakeShortSamples for the levels, the loop of the SSSE3 and AVX2 scanners:
// the same samples, the same place to stop and the same `next`. The bytes
// that stop the scan are those that are neither digit nor blank, the fourth
// digits of numbers, and the end. Each lane looks at the byte ahead of it for
// them, as for a last digit's blank: the last lane sees the first byte of the
// next block, and the first byte of all is looked at before the loop. When a
// block sees one, the samples before it are taken and the scan ends. A lane's
// classes may be wrong from the first lane that stops on: none of them is
// used. The fill's last block is read from a copy, so samples are taken up to
// the end. `Blocks` holds what differs between the two, a 64-byte block's
// classes in the registers:
//   Constants MakeConstants(), and Lanes Classify(bytes, constants);
//   AllGo(lanes): no lane stops the scan;
//   TakeAll(lanes, rowEnd, room): stores the block's levels from
//     rowEnd - room on, with room for 40, and returns how many there are
//     (the place worked out there, behind the shuffles, keeps the AVX2
//     loop's order, which runs a few percent faster);
//   Goes(lanes) and Ends(lanes): bit i for byte i, as in TakeLevelsBeforeStop;
//   StoreLevels(lanes, levels) stores the 64 bytes' levels;
//   EndsOf(block, constants): the ends of a block before the last.
template <typename Blocks>
inline uint32_t TakeLevelsByBlocks(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                   uint32_t k, uint32_t count) {
    constexpr unsigned kBytes = 64;
    constexpr unsigned kMostSamples = kBytes / 2;
    // Counts that shrink, with the ends they count to, so that the 32-bit
    // build keeps them in registers.
    size_t left = static_cast<size_t>(end - next);  // bytes from the block on
    size_t room = count - k;
    uint8_t* const rowEnd = row + count;
    if (LevelsScanEndsAtOnce(next, left, room)) return k;
    const typename Blocks::Constants c = Blocks::MakeConstants();
    // The block where the scan ends, and the last digits it takes there.
    const uint8_t* lastBlock;
    uint64_t lastTaking;
    for (;;) {
        const uint8_t* const block = end - left;
        const uint8_t* bytes = block;
        LastBlockCopy copy;
        if (__builtin_expect(left <= kBytes, 0)) bytes = copy.Of(block, left);
        const typename Blocks::Lanes lanes = Blocks::Classify(bytes, c);
        if (__builtin_expect(room >= kMostSamples && Blocks::AllGo(lanes), 1)) {
            room -= Blocks::TakeAll(lanes, rowEnd, room);
            left -= kBytes;
            continue;
        }
        // Otherwise the samples before the first stop (their blank comes
        // before it), one at a time.
        const uint64_t stop = ~Blocks::Goes(lanes);
        alignas(32) uint8_t levels[kBytes];
        Blocks::StoreLevels(lanes, levels);
        const uint64_t taken = TakeLevelsBeforeStop(stop, Blocks::Ends(lanes), levels, rowEnd, room);
        if (stop != 0 || room == 0) {
            lastBlock = block;
            lastTaking = taken;
            break;
        }
        left -= kBytes;
    }
    PlaceBehindLastTaken(next, lastBlock, lastTaking,
                         [&c](const uint8_t* block) { return Blocks::EndsOf(block, c); });
    return count - static_cast<uint32_t>(room);
}

// Takes samples from `next` on into row[k], row[k + 1], ... up to row[count - 1],
// as levels[value], while they have one to three digits and the text up to
// the blank behind each holds nothing but digits and blanks. Starts where a
// sample may begin (the byte behind the previous sample's ending byte) and
// leaves `next` behind the last taken sample's ending blank; returns the new k.
// The blocks follow each other at a fixed stride, so that the next block's
// loads never wait for where the last sample ended: a number that runs across
// a block's end is taken in the block where its last digit lies, by the byte
// ahead of the block when that is its blank, its digits before the block
// found from the block before (and, for the values, from the bytes before it).
// Needs kReach bytes behind `next` before `end`, or does nothing.
template <typename Mask, typename Classifier>
inline uint32_t TakeShortSamples(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                 uint32_t k, uint32_t count, const uint8_t* levels) {
    constexpr unsigned kBytes = kBlockBytes<Mask>;
    const uint8_t* block = next;
    // The block of the last taken sample, and that sample's last digit alone.
    const uint8_t* takenBlock = next;
    Mask takenLast = 0;
    uint8_t* out = row + k;
    uint8_t* const rowEnd = row + count;
    Mask digitsBefore = 0;  // of the block before; the byte before `next` is none
    BlockValues<Mask> values;
    while (out != rowEnd && static_cast<size_t>(end - block) >= kReach<Mask>) {
        const BlockClasses<Mask> classes = Classifier::Classify(block, values);
        const Mask digits = classes.digits;
        // Bit i: byte i - 1, i - 2, i - 3 is a digit, reaching into the block before.
        const Mask oneBefore = digits << 1 | digitsBefore >> (kBytes - 1);
        const Mask twoBefore = digits << 2 | digitsBefore >> (kBytes - 2);
        const Mask threeBefore = digits << 3 | digitsBefore >> (kBytes - 3);
        const Mask longs = digits & oneBefore & twoBefore & threeBefore;
        // The block is good up to its first byte that is neither, or the
        // fourth digit of a number.
        const Mask stop = ~(digits | classes.blanks) | longs;
        // Last digits with their ending blank in the good part; the block's
        // last byte's blank is the byte ahead.
        Mask lasts = digits & (classes.blanks >> 1 | static_cast<Mask>(pnm::IsSpace(block[kBytes]))
                                                         << (kBytes - 1));
        if (stop != 0) lasts &= ((stop & (0 - stop)) - 1) >> 1;
        if (lasts != 0) {
            takenBlock = block;
            if constexpr (Classifier::kValues == VALUES_SPLIT) {
                do {
                    const unsigned last = LowestBit(lasts);
                    takenLast = lasts & (0 - lasts);
                    *out++ = levels[values.hundreds[last] * 100u + values.low[last]];
                    lasts ^= takenLast;
                } while (lasts != 0 && out != rowEnd);
            } else {
                do {
                    const unsigned last = LowestBit(lasts);
                    const unsigned tens = static_cast<unsigned>(oneBefore >> last) & 1;
                    const unsigned length =
                        1 + tens + (tens & static_cast<unsigned>(twoBefore >> last));
                    takenLast = lasts & (0 - lasts);
                    *out++ = levels[ShortValue(block + last + 1 - length, length)];
                    lasts ^= takenLast;
                } while (lasts != 0 && out != rowEnd);
            }
        }
        if (stop != 0) break;
        digitsBefore = digits;
        block += kBytes;
    }
    if (takenLast != 0) next = takenBlock + HighestBit(takenLast) + 2;
    return static_cast<uint32_t>(out - row);
}

}  // namespace

// The block width of this machine's registers.
typedef std::conditional<sizeof(void*) == 8, uint64_t, uint32_t>::type ScanMask;

// Bytes that the block scanners of this machine need before the end to take
// anything: the readers do not call them closer to a fill's end. The SSSE3,
// AVX2 and AVX-512 scanners take samples up to the end (ShortSampleTaker).
constexpr unsigned kScanReach = kReach<ScanMask>;

// TakeShortSamples for this machine, one per classifier; the Levels one for
// reads whose levels are the samples cut to 255 only.
typedef uint32_t (*ShortSampleScan)(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                    uint32_t k, uint32_t count, const uint8_t* levels);
uint32_t TakeShortSamplesByWords(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                 uint32_t k, uint32_t count, const uint8_t* levels);
uint32_t TakeShortSamplesSse2(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                              uint32_t k, uint32_t count, const uint8_t* levels);
uint32_t TakeShortLevelsSsse3(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                              uint32_t k, uint32_t count, const uint8_t* levels);
uint32_t TakeShortLevelsAvx2(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t k,
                             uint32_t count, const uint8_t* levels);
uint32_t TakeShortLevelsAvx512(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t k,
                               uint32_t count, const uint8_t* levels);

// A scanner's function, and the bytes it needs before the end to take
// anything: the readers do not call it closer to a fill's end.
struct ShortSampleTaker {
    ShortSampleScan take;
    unsigned reach;
};

// The scanner's (machine.h chooses the scanner).
ShortSampleTaker ShortSampleTakerOf(machine::TextScanner scanner);

}  // namespace textscan

#endif
