// Decimal samples several bytes at a time. A block of the chunk is classified
// at once into a digit mask and a whitespace mask; the samples whose digits and
// ending blank lie inside the block are found from the masks, and each of one
// to three digits is converted without a branch on its length. Whatever else
// the text holds (other bytes, longer numbers, the end of a fill) is left
// where it stands for the byte-by-byte reader.
//
// Two classifiers fill the masks: one on 32-bit words, which any processor
// runs, and one with SSE2. The block scanner is one template over both and
// over the mask width, so that every pairing can be checked against the other.
#ifndef K32PNM_PNM_TEXT_SCAN_H
#define K32PNM_PNM_TEXT_SCAN_H

#include <cstdint>
#include <cstring>
#include <type_traits>

// x86 processors may have SSE2; a file compiled for it (all of them on
// x86-64, the SSE2 scanner's alone on a 32-bit build, which says so with
// K32PNM_COMPILED_FOR_SSE2) gets its classifier.
#if defined(__i386__) || defined(__x86_64__)
#define K32PNM_TEXT_SCAN_SSE2 1
#endif
#if defined(__SSE2__) || defined(K32PNM_COMPILED_FOR_SSE2)
#define K32PNM_SSE2_CLASSIFIER 1
#include <emmintrin.h>
#endif

namespace textscan {

// Internal linkage: the SSE2 reader's file compiles these for SSE2, and no
// copy of its may stand in for the plain ones of another file.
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

// How a classifier hands over the values of a block's numbers.
enum ValueKind {
    VALUES_FROM_FIRST_DIGIT,  // none: each number is converted from its first digit on
    VALUES_SPLIT,             // per byte: hundreds, and tens and units, of the number ending there
    VALUES_AS_LEVELS,         // per byte: the number ending there cut to 255, the level itself
};

template <typename Mask>
struct BlockValues {
    uint8_t low[kBlockBytes<Mask>];       // 10 x tens + units, or the level
    uint8_t hundreds[kBlockBytes<Mask>];  // VALUES_SPLIT only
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

inline __m128i BlankLanes(__m128i bytes) {
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
}

inline __m128i LoadLanes(const uint8_t* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

inline void StoreLanes(uint8_t* bytes, __m128i lanes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), lanes);
}

// 100 x hundreds + low, cut to 255: hundreds taken no higher than 3, whose
// 64 + 32 + 4 times reach 255 in saturating bytes. A byte's 3 shifted by 5
// stays in its byte.
inline __m128i LevelLanes(__m128i hundreds, __m128i low) {
    const __m128i cut = _mm_min_epu8(hundreds, _mm_set1_epi8(3));
    const __m128i thirtyTwo = _mm_slli_epi16(cut, 5);
    const __m128i sixtyFour = _mm_add_epi8(thirtyTwo, thirtyTwo);
    const __m128i hundredTimes =
        _mm_adds_epu8(_mm_adds_epu8(sixtyFour, thirtyTwo), _mm_slli_epi16(cut, 2));
    return _mm_adds_epu8(low, hundredTimes);
}

// Sixteen bytes a step. At each byte the number of up to three digits ending
// there: its own digit as units, the byte before it as tens when that is a
// digit, the one before that as hundreds when both are. The bytes one and two
// before the block are read too; the one just before is never a digit, since
// a block begins where a sample may.
template <typename Mask, ValueKind Values>
struct Sse2Classifier {
    static constexpr ValueKind kValues = Values;
    static BlockClasses<Mask> Classify(const uint8_t* block, BlockValues<Mask>& values) {
        const __m128i digitZero = _mm_set1_epi8('0');
        BlockClasses<Mask> classes{0, 0};
#pragma GCC unroll 4
        for (unsigned step = 0; step < sizeof(Mask) / 2; ++step) {
            const unsigned at = step * 16;
            const __m128i bytes = LoadLanes(block + at);
            const __m128i before = LoadLanes(block + at - 1);
            const __m128i twoBefore = LoadLanes(block + at - 2);
            const __m128i tensDigit = DigitLanes(before);
            const __m128i hundredsDigit = _mm_and_si128(DigitLanes(twoBefore), tensDigit);
            const __m128i units = _mm_sub_epi8(bytes, digitZero);
            const __m128i tens = _mm_and_si128(_mm_sub_epi8(before, digitZero), tensDigit);
            const __m128i hundreds =
                _mm_and_si128(_mm_sub_epi8(twoBefore, digitZero), hundredsDigit);
            const __m128i twoTens = _mm_add_epi8(tens, tens);
            const __m128i eightTens = _mm_add_epi8(_mm_add_epi8(twoTens, twoTens),
                                                   _mm_add_epi8(twoTens, twoTens));
            const __m128i low = _mm_add_epi8(_mm_add_epi8(eightTens, twoTens), units);
            if constexpr (Values == VALUES_AS_LEVELS) {
                StoreLanes(values.low + at, LevelLanes(hundreds, low));
            } else {
                StoreLanes(values.low + at, low);
                StoreLanes(values.hundreds + at, hundreds);
            }
            classes.digits |=
                static_cast<Mask>(static_cast<unsigned>(_mm_movemask_epi8(DigitLanes(bytes))))
                << at;
            classes.blanks |=
                static_cast<Mask>(static_cast<unsigned>(_mm_movemask_epi8(BlankLanes(bytes))))
                << at;
        }
        return classes;
    }
};
#endif

// The last digits of numbers among eight bytes, by the mask of those bytes:
// how many, and at which bytes, packed one to a byte from the lowest; at most
// four, since a number and its blank take two bytes. Unused places are 0.
struct EightLasts {
    uint8_t count;
    uint8_t at[4];
};

struct EightLastsTable {
    EightLasts of[256];
};

constexpr EightLastsTable MakeEightLastsTable() {
    EightLastsTable table{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        EightLasts& lasts = table.of[mask];
        for (unsigned bit = 0; bit < 8; ++bit) {
            if ((mask >> bit & 1) != 0 && lasts.count < 4) lasts.at[lasts.count++] = static_cast<uint8_t>(bit);
        }
    }
    return table;
}

constexpr EightLastsTable kEightLasts = MakeEightLastsTable();

// Bytes a block scan may look at behind the cursor: the block and the four
// bytes that the words classifier's conversion loads at a first digit.
template <typename Mask>
constexpr unsigned kReach = kBlockBytes<Mask> + 4;

// Samples that a block holds at most: one per two bytes. VALUES_AS_LEVELS
// stores four for every eight bytes, never beyond this many.
template <typename Mask>
constexpr unsigned kMaxSamples = kBlockBytes<Mask> / 2;

// Bytes before the cursor that a block scan reads: they must be readable, and
// the one just before it is no digit.
constexpr unsigned kLookBehind = 2;

// Takes samples from `next` on into row[k], row[k + 1], ... up to row[count - 1],
// as levels[value] (as the value cut to 255 with VALUES_AS_LEVELS), while they have one to three digits and the text up to the
// blank behind each holds nothing but digits and blanks. Starts where a sample
// may begin (the byte behind the previous sample's ending byte) and leaves
// `next` behind the last taken sample's ending blank; returns the new k.
// Needs kReach bytes behind `next` before `end`, or does nothing.
template <typename Mask, typename Classifier>
inline uint32_t TakeShortSamples(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                 uint32_t k, uint32_t count, const uint8_t* levels) {
    const uint8_t* block = next;
    uint8_t* out = row + k;
    uint8_t* const rowEnd = row + count;
    BlockValues<Mask> values;
    while (out != rowEnd && static_cast<size_t>(end - block) >= kReach<Mask>) {
        const BlockClasses<Mask> classes = Classifier::Classify(block, values);
        const Mask digits = classes.digits;
        // The block is good up to its first byte that is neither, or the first
        // number of four digits or more.
        const Mask stop = ~(digits | classes.blanks) |
                          (digits & (digits >> 1) & (digits >> 2) & (digits >> 3));
        const Mask good = stop == 0 ? ~Mask{0} : (stop & (0 - stop)) - 1;
        // Last digits whose ending blank lies in the good part.
        Mask lasts = digits & ~(digits >> 1) & (good >> 1);
        if (lasts == 0) break;
        // A block holds at most one sample per two bytes: with room for that
        // many, the row's end needs no look per sample.
        const bool roomy = static_cast<size_t>(rowEnd - out) >= kMaxSamples<Mask>;
        unsigned last = 0;
        if constexpr (Classifier::kValues == VALUES_AS_LEVELS) {
            if (roomy) {
                // Eight bytes at a time, four samples stored whether there
                // are that many or not, so that no branch depends on how
                // many there are: eight bytes hold at most four, and the
                // stores beyond them lie in the row, where the next samples
                // overwrite them.
                last = HighestBit(lasts);
#pragma GCC unroll 8
                for (unsigned group = 0; group < kBlockBytes<Mask>; group += 8) {
                    const EightLasts& eight = kEightLasts.of[(lasts >> group) & 0xFFu];
                    const uint8_t* const low = values.low + group;
                    out[0] = low[eight.at[0]];
                    out[1] = low[eight.at[1]];
                    out[2] = low[eight.at[2]];
                    out[3] = low[eight.at[3]];
                    out += eight.count;
                }
            } else {
                do {
                    last = LowestBit(lasts);
                    *out++ = values.low[last];
                    lasts &= lasts - 1;
                } while (lasts != 0 && out != rowEnd);
            }
        } else if constexpr (Classifier::kValues == VALUES_SPLIT) {
            do {
                last = LowestBit(lasts);
                *out++ = levels[values.hundreds[last] * 100u + values.low[last]];
                lasts &= lasts - 1;
            } while (lasts != 0 && out != rowEnd);
        } else {
            Mask firsts = digits & ~(digits << 1);
            do {
                const unsigned first = LowestBit(firsts);
                last = LowestBit(lasts);
                *out++ = levels[ShortValue(block + first, last - first + 1)];
                firsts &= firsts - 1;
                lasts &= lasts - 1;
            } while (lasts != 0 && out != rowEnd);
        }
        block += last + 2;
    }
    next = block;
    return static_cast<uint32_t>(out - row);
}

}  // namespace

// The block width of this machine's registers.
typedef std::conditional<sizeof(void*) == 8, uint64_t, uint32_t>::type ScanMask;

// TakeShortSamples for this machine, one per classifier; the Levels one for
// reads whose levels are the samples cut to 255.
typedef uint32_t (*ShortSampleScan)(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                    uint32_t k, uint32_t count, const uint8_t* levels);
uint32_t TakeShortSamplesByWords(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                 uint32_t k, uint32_t count, const uint8_t* levels);
uint32_t TakeShortSamplesSse2(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                              uint32_t k, uint32_t count, const uint8_t* levels);
uint32_t TakeShortLevelsSse2(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                             uint32_t k, uint32_t count, const uint8_t* levels);

// SSE2 where the processor has it, asked once per read.
ShortSampleScan ChooseShortSampleScan(bool levelsAreSamples);

}  // namespace textscan

#endif
