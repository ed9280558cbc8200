// The text readers' block scanner against the byte-by-byte rules, with each
// classifier and each mask width, and the AVX-512 scanner's own loop: every
// byte value in every lane, numbers at every position of a block, and random
// texts; the SSE2, SSSE3, AVX2 and AVX-512 scanners where the processor has
// their instructions (the AVX2 and AVX-512 ones have loops of their own). (The win32 build's DLL is checked through its imports in
// read_raster_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "blockscan/text_scan.h"
#include "simd_scanners.h"
#include "text_reference.h"

namespace {

using namespace textscan;

template <typename MaskType, typename ClassifierType>
struct Scanner {
    typedef MaskType Mask;
    static constexpr bool kClassifies = true;
    static bool Runs() { return true; }
    static BlockClasses<Mask> Classify(const uint8_t* block) {
        BlockValues<Mask> values;
        return ClassifierType::Classify(block, values);
    }
    static uint32_t Take(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t k,
                         uint32_t count, const uint8_t* levels) {
        return TakeShortSamples<Mask, ClassifierType>(next, end, row, k, count, levels);
    }
};

// libgcc's reading of cpuid and XCR0, which counts AVX2 and AVX-512 only
// where the system saves their registers.
bool ProcessorRuns(simdscanners::Kind kind) {
    switch (kind) {
    case simdscanners::SSE2: return __builtin_cpu_supports("sse2");
    case simdscanners::SSSE3_LEVELS: return __builtin_cpu_supports("ssse3");
    case simdscanners::AVX2_LEVELS: return __builtin_cpu_supports("avx2");
    case simdscanners::AVX512_LEVELS:
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
               __builtin_cpu_supports("bmi2");
    }
    return false;
}

template <simdscanners::Kind kind, typename MaskType>
struct SimdScanner {
    typedef MaskType Mask;
    static constexpr bool kClassifies = kind == simdscanners::SSE2;
    static bool Runs() { return ProcessorRuns(kind); }
    static BlockClasses<Mask> Classify(const uint8_t* block) {
        BlockClasses<Mask> classes{0, 0};
        simdscanners::Classify<kind, Mask>(block, classes.digits, classes.blanks);
        return classes;
    }
    static uint32_t Take(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t k,
                         uint32_t count, const uint8_t* levels) {
        return simdscanners::Take<kind, Mask>(next, end, row, k, count, levels);
    }
};

typedef testing::Types<Scanner<uint32_t, WordClassifier<uint32_t>>,
                       Scanner<uint64_t, WordClassifier<uint64_t>>,
                       SimdScanner<simdscanners::SSE2, uint32_t>,
                       SimdScanner<simdscanners::SSE2, uint64_t>,
                       SimdScanner<simdscanners::SSSE3_LEVELS, uint64_t>,
                       SimdScanner<simdscanners::AVX2_LEVELS, uint64_t>,
                       SimdScanner<simdscanners::AVX512_LEVELS, uint64_t>>
    Scanners;

template <typename S>
class BlockScanner : public testing::Test {
protected:
    void SetUp() override {
        if (!S::Runs()) GTEST_SKIP() << "the processor lacks the scanner's instructions";
    }
};
TYPED_TEST_SUITE(BlockScanner, Scanners);

// The text behind look-behind bytes that are no digits, as in the reader's chunk.
struct Text {
    explicit Text(const std::string& text) : bytes(kLookBehind + text.size(), ' ') {
        std::copy(text.begin(), text.end(), bytes.begin() + kLookBehind);
    }
    const uint8_t* begin() const { return bytes.data() + kLookBehind; }
    const uint8_t* end() const { return bytes.data() + bytes.size(); }
    std::vector<uint8_t> bytes;
};

// The samples as cut to 255, which the levels classifier gives without a table.
std::vector<uint8_t> CutLevels() {
    std::vector<uint8_t> levels(1000);
    for (unsigned value = 0; value < levels.size(); ++value)
        levels[value] = static_cast<uint8_t>(value > 255 ? 255 : value);
    return levels;
}

// Reads `text` as the reader does: block scans, and one sample by the rules
// wherever a scan takes none. Every sample a scan takes must be the rules'
// next, and it must stop where the rules stand after them. Returns the number
// of samples the scans took; `stuck` counts the scans that took none while a
// block's reach was still left.
template <typename S>
size_t ScanLikeTheReader(const std::string& source, uint32_t count, size_t& stuck) {
    const Text text(source);
    const std::vector<uint8_t> levels = CutLevels();
    std::vector<uint8_t> row(count + 16);
    size_t at = 0;  // where the rules stand
    size_t scanned = 0;
    stuck = 0;
    uint32_t k = 0;
    while (k < count) {
        const uint8_t* next = text.begin() + at;
        const uint32_t before = k;
        k = S::Take(next, text.end(), row.data(), k, count, levels.data());
        for (uint32_t i = before; i < k; ++i) {
            uint8_t want = 0;
            EXPECT_TRUE(reference::NextSample(source, at, want)) << "sample " << i;
            EXPECT_EQ(row[i], want) << "sample " << i << " ending at byte " << at;
        }
        EXPECT_EQ(next - text.begin(), static_cast<ptrdiff_t>(at)) << "after sample " << k;
        if (testing::Test::HasFailure()) return scanned;
        scanned += k - before;
        if (k == count) break;
        if (k == before && static_cast<size_t>(text.end() - next) >= kReach<typename S::Mask>) ++stuck;
        uint8_t level = 0;
        if (!reference::NextSample(source, at, level)) break;
        row[k++] = level;
    }
    return scanned;
}

TYPED_TEST(BlockScanner, ClassifiesEveryByteInEveryLane) {
    typedef typename TypeParam::Mask Mask;
    constexpr unsigned kBytes = kBlockBytes<Mask>;
    if constexpr (!TypeParam::kClassifies) GTEST_SKIP() << "the scanner has no classifier of its own";
    for (unsigned lane = 0; lane < kBytes; ++lane) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            Text text(std::string(kBytes, '#'));
            text.bytes[kLookBehind + lane] = static_cast<uint8_t>(byte);
            const BlockClasses<Mask> classes = TypeParam::Classify(text.begin());
            const Mask bit = Mask{1} << lane;
            ASSERT_EQ(classes.digits, reference::IsDigit(static_cast<unsigned char>(byte)) ? bit : 0)
                << "byte " << byte << " in lane " << lane;
            ASSERT_EQ(classes.blanks, reference::IsBlank(static_cast<unsigned char>(byte)) ? bit : 0)
                << "byte " << byte << " in lane " << lane;
        }
    }
}

// Every byte value in every lane of the first two blocks, among numbers of
// one, two and three digits: where it stands for a digit, a blank, the byte
// before a number and the one behind it.
TYPED_TEST(BlockScanner, TakesEveryByteInEveryLane) {
    constexpr unsigned kBytes = kBlockBytes<typename TypeParam::Mask>;
    for (const char* unit : {"5 ", "57\n", "255\t", "7\r\n"}) {
        std::string filler;
        while (filler.size() < 4 * kBytes) filler += unit;
        for (unsigned lane = 0; lane < 2 * kBytes + 1; ++lane) {
            for (unsigned byte = 0; byte < 256; ++byte) {
                std::string text = filler;
                text[lane] = static_cast<char>(byte);
                SCOPED_TRACE("byte " + std::to_string(byte) + " at " + std::to_string(lane) +
                             " among \"" + unit + "\"");
                size_t stuck = 0;
                ScanLikeTheReader<TypeParam>(text, 100000, stuck);
                ASSERT_FALSE(testing::Test::HasFailure());
            }
        }
    }
}

// Every value of one to three digits, and some of four and five, with and
// without leading zeros, at every position of a block and across its end,
// ended by a blank, a comma (a sample's end, but not the scanner's) and a
// digit run on in the next block.
TYPED_TEST(BlockScanner, NumbersAtEveryPosition) {
    constexpr unsigned kBytes = kBlockBytes<typename TypeParam::Mask>;
    std::vector<std::string> numbers;
    for (unsigned value = 0; value < 1000; value += 37) numbers.push_back(std::to_string(value));
    for (const char* number : {"0", "9", "10", "99", "100", "255", "256", "999", "00", "007",
                               "0255", "1000", "65535"})
        numbers.push_back(number);
    std::string filler;
    while (filler.size() < 3 * kBytes) filler += "5 ";
    for (size_t offset = 0; offset < kBytes + 4; ++offset) {
        for (const std::string& number : numbers) {
            for (const char* ending : {"\n", ",", "7 "}) {
                SCOPED_TRACE(number + ending + " at byte " + std::to_string(offset));
                std::string text = filler.substr(0, offset & ~size_t{1});
                if (offset % 2 != 0) text += ' ';
                size_t stuck = 0;
                ScanLikeTheReader<TypeParam>(text + number + ending + filler, 1000, stuck);
                ASSERT_FALSE(testing::Test::HasFailure());
            }
        }
    }
}

// Texts of short numbers between blanks of every kind, so that the scan takes
// nearly everything; and texts that also hold long numbers, other bytes as
// ending bytes (allowed) and other bytes where a sample begins (a failure,
// which the scan must leave to the byte-by-byte reader). Rows of random
// length end the scans anywhere.
TYPED_TEST(BlockScanner, AgreesWithTheRulesOnRandomTexts) {
    std::mt19937 random(15);
    const char blanks[] = {' ', ' ', ' ', '\n', '\t', '\r'};
    for (int round = 0; round < 400; ++round) {
        const bool clean = round % 2 == 0;
        std::string text;
        const size_t length = 40 + random() % 600;
        while (text.size() < length) {
            const unsigned digits = clean ? 1 + random() % 3 : 1 + random() % 5;
            for (unsigned d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
            const unsigned odd = random() % 40;
            if (!clean && odd == 0) text += static_cast<char>(random() % 256);
            if (!clean && odd == 1) text += ",";
            const unsigned gap = 1 + (random() % 8 == 0 ? random() % 3 : 0);
            for (unsigned g = 0; g < gap; ++g) text += blanks[random() % sizeof blanks];
            if (!clean && odd == 2) text += static_cast<char>(random() % 256);
        }
        const uint32_t count = random() % 4 == 0 ? 1 + random() % 40 : 100000;
        SCOPED_TRACE("round " + std::to_string(round) + ": " + text);
        size_t stuck = 0;
        const size_t scanned = ScanLikeTheReader<TypeParam>(text, count, stuck);
        ASSERT_FALSE(testing::Test::HasFailure());
        if (clean) {
            EXPECT_EQ(stuck, 0u) << "a scan took nothing from short numbers";
            if (count == 100000 && text.size() >= 2 * kReach<typename TypeParam::Mask>) {
                EXPECT_GT(scanned, 0u);
            }
        }
    }
}

}  // namespace
