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
#ifndef K32PNM_READ_TEXT_SCAN_H
#define K32PNM_READ_TEXT_SCAN_H

#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define K32PNM_TEXT_SCAN_SSE2 1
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
struct WordClassifier {
    static BlockClasses<Mask> Classify(const uint8_t* block) {
        BlockClasses<Mask> classes{0, 0};
        for (unsigned word = 0; word < sizeof(Mask) * 2; ++word) {
            const uint32_t bytes = LoadWord(block + word * 4);
            classes.digits |= static_cast<Mask>(HighBitsMask(DigitBytes(bytes))) << (word * 4);
            classes.blanks |= static_cast<Mask>(HighBitsMask(BlankBytes(bytes))) << (word * 4);
        }
        return classes;
    }
};

#ifdef K32PNM_TEXT_SCAN_SSE2
// Sixteen bytes a step. "0" to "9" plus 0x50 become the signed bytes -128 to
// -119, and no other byte ends up below -118.
template <typename Mask>
struct Sse2Classifier {
    static BlockClasses<Mask> Classify(const uint8_t* block) {
        const __m128i shift = _mm_set1_epi8(0x50);
        const __m128i digitBound = _mm_set1_epi8(-118);
        BlockClasses<Mask> classes{0, 0};
        for (unsigned step = 0; step < sizeof(Mask) / 2; ++step) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + step * 16));
            const __m128i digits = _mm_cmplt_epi8(_mm_add_epi8(bytes, shift), digitBound);
            const __m128i blanks =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
            const unsigned at = step * 16;
            classes.digits |= static_cast<Mask>(static_cast<unsigned>(_mm_movemask_epi8(digits)))
                              << at;
            classes.blanks |= static_cast<Mask>(static_cast<unsigned>(_mm_movemask_epi8(blanks)))
                              << at;
        }
        return classes;
    }
};
#endif

// Bytes a block scan may look at behind the cursor: the block and the four
// bytes that the conversion loads at a sample's first digit.
template <typename Mask>
constexpr unsigned kReach = sizeof(Mask) * 8 + 4;

inline unsigned LowestBit(uint32_t mask) { return static_cast<unsigned>(__builtin_ctz(mask)); }
inline unsigned LowestBit(uint64_t mask) { return static_cast<unsigned>(__builtin_ctzll(mask)); }

// The value of one to three digits at `first`: the word is shifted so that the
// last digit lands in its top byte and the bytes behind the number fall out.
inline uint32_t ShortValue(const uint8_t* first, unsigned length) {
    const unsigned shift = 32 - 8 * length;
    const uint32_t digits = (LoadWord(first) << shift) - (0x30303030u << shift);
    return (digits >> 24) + ((digits >> 16) & 0xFFu) * 10 + ((digits >> 8) & 0xFFu) * 100;
}

// Takes samples from `next` on into row[k], row[k + 1], ... up to row[count - 1],
// as levels[value], while they have one to three digits and the text up to the
// blank behind each holds nothing but digits and blanks. Starts where a sample
// may begin (the byte behind the previous sample's ending byte) and leaves
// `next` behind the last taken sample's ending blank; returns the new k.
// Needs kReach bytes behind `next` before `end`, or does nothing.
template <typename Mask, typename Classifier>
inline uint32_t TakeShortSamples(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                 uint32_t k, uint32_t count, const uint8_t* levels) {
    const uint8_t* block = next;
    while (k < count && static_cast<size_t>(end - block) >= kReach<Mask>) {
        const BlockClasses<Mask> classes = Classifier::Classify(block);
        const Mask digits = classes.digits;
        // The block is good up to its first byte that is neither, or the first
        // number of four digits or more.
        const Mask stop = ~(digits | classes.blanks) |
                          (digits & (digits >> 1) & (digits >> 2) & (digits >> 3));
        const Mask good = stop == 0 ? ~Mask{0} : (stop & (0 - stop)) - 1;
        // Last digits whose ending blank lies in the good part, and the first
        // digits in the same order.
        Mask lasts = digits & ~(digits >> 1) & (good >> 1);
        if (lasts == 0) break;
        Mask firsts = digits & ~(digits << 1);
        unsigned last = 0;
        do {
            const unsigned first = LowestBit(firsts);
            last = LowestBit(lasts);
            row[k++] = levels[ShortValue(block + first, last - first + 1)];
            firsts &= firsts - 1;
            lasts &= lasts - 1;
        } while (lasts != 0 && k < count);
        block += last + 2;
    }
    next = block;
    return k;
}

}  // namespace

// The block width of this machine's registers.
typedef std::conditional<sizeof(void*) == 8, uint64_t, uint32_t>::type ScanMask;

// TakeShortSamples for this machine, one per classifier.
typedef uint32_t (*ShortSampleScan)(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                    uint32_t k, uint32_t count, const uint8_t* levels);
uint32_t TakeShortSamplesByWords(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                 uint32_t k, uint32_t count, const uint8_t* levels);
uint32_t TakeShortSamplesSse2(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                              uint32_t k, uint32_t count, const uint8_t* levels);

// SSE2 where the processor has it, asked once per read.
ShortSampleScan ChooseShortSampleScan();

}  // namespace textscan

#endif
