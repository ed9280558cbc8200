// The P1 pixel scanners against the byte-by-byte rules, read as the reader
// reads: scans, and one pixel by the rules wherever a scan stops, into a row
// buffer that holds the row before (the reader does not clear it). Every byte
// value at every position of two blocks, in netpbm's layout and the module's,
// and random texts, and texts that end at every byte of two blocks; the AVX2
// and AVX-512 scanners at both block widths where the processor has their
// instructions.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "pixel_scanners.h"
#include "blockscan/pixel_scan.h"
#include "text_reference.h"

namespace {

// kReach: the bytes of a block, or as many as the scanner reads for a step;
// kToTheEnd: whether it takes the pixels up to the end of the text.
struct WordsScanner {
    static constexpr unsigned kReach = 17;
    static constexpr bool kToTheEnd = false;
    static bool Runs() { return true; }
    static uint32_t Take(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t pixel,
                         uint32_t width) {
        return pixelscan::TakePixelsByWords(next, end, row, pixel, width);
    }
};

template <typename Mask>
struct Avx2PextScanner {
    static constexpr unsigned kReach = sizeof(Mask) * 8;
    static constexpr bool kToTheEnd = true;
    static bool Runs() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2"); }
    static uint32_t Take(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t pixel,
                         uint32_t width) {
        return pixelscanners::TakeAvx2Pext<Mask>(next, end, row, pixel, width);
    }
};

template <typename Mask>
struct Avx512PextScanner {
    static constexpr unsigned kReach = sizeof(Mask) * 8;
    static constexpr bool kToTheEnd = true;
    static bool Runs() {
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2");
    }
    static uint32_t Take(const uint8_t*& next, const uint8_t* end, uint8_t* row, uint32_t pixel,
                         uint32_t width) {
        return pixelscanners::TakeAvx512Pext<Mask>(next, end, row, pixel, width);
    }
};

typedef testing::Types<WordsScanner, Avx2PextScanner<uint32_t>, Avx2PextScanner<uint64_t>,
                       Avx512PextScanner<uint32_t>, Avx512PextScanner<uint64_t>>
    PixelScanners;

template <typename S>
class PixelScanner : public testing::Test {
protected:
    void SetUp() override {
        if (!S::Runs()) GTEST_SKIP() << "the processor lacks the scanner's instructions";
    }
};
TYPED_TEST_SUITE(PixelScanner, PixelScanners);

// What the reader makes of the text, and how many pixels the scans took.
struct Read {
    reference::Decoded decoded;
    size_t scanned;
};

template <typename S>
Read ReadLikeTheReader(const std::string& text, uint32_t width, size_t rows) {
    // The chunk's stop byte behind the text, and nothing behind it, so that
    // AddressSanitizer sees a read past it.
    std::vector<uint8_t> bytes(text.size() + 1, 0);
    std::copy(text.begin(), text.end(), bytes.begin());
    const uint8_t* next = bytes.data();
    const uint8_t* const end = bytes.data() + text.size();
    Read read{{true, {}}, 0};
    std::vector<uint8_t> row((width + 7) / 8, 0xA5);
    for (size_t r = 0; r < rows; ++r) {
        uint32_t pixel = 0;
        for (;;) {
            const uint32_t before = pixel;
            pixel = S::Take(next, end, row.data(), pixel, width);
            read.scanned += pixel - before;
            if (pixel == width) break;
            size_t at = static_cast<size_t>(next - bytes.data());
            reference::SkipBlanks(text, at);
            next = bytes.data() + at;
            if (next == end || (*next != '0' && *next != '1')) {
                read.decoded.complete = false;
                return read;
            }
            const unsigned bit = pixel & 7;
            uint8_t& target = row[pixel >> 3];
            target = static_cast<uint8_t>((bit == 0 ? 0u : target) | (*next++ == '0' ? 0x80u >> bit : 0u));
            ++pixel;
        }
        read.decoded.rows.push_back(row);
    }
    return read;
}

template <typename S>
void ExpectTheRules(const std::string& text, uint32_t width, size_t rows, const std::string& name) {
    const reference::Decoded want = reference::DecodePixels(text, width, rows);
    const Read have = ReadLikeTheReader<S>(text, width, rows);
    EXPECT_EQ(have.decoded.complete, want.complete) << name;
    EXPECT_EQ(have.decoded.rows, want.rows) << name;
}

// Pixels in lines of 70 without blanks, as netpbm writes them, or each with a
// space behind in lines of 35 pixels, as the module does.
std::string Pixels(size_t count, bool spaced) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i * 7 + i / 3) % 5 < 2 ? '1' : '0';
        if (spaced) text += ' ';
        if (i % (spaced ? 35 : 70) == (spaced ? 34u : 69u)) text += '\n';
    }
    return text;
}

// Rows of 45 pixels end inside the blocks, at other places in each.
TYPED_TEST(PixelScanner, EveryByteValueAtEveryPosition) {
    for (bool spaced : {false, true}) {
        const std::string base = Pixels(270, spaced);
        for (size_t at = 0; at < 2 * TypeParam::kReach + 8; ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text = base;
                text[at] = static_cast<char>(byte);
                ExpectTheRules<TypeParam>(text, 45, 6,
                                          std::string(spaced ? "spaced" : "netpbm") + ", byte " +
                                              std::to_string(byte) + " at " + std::to_string(at));
                if (testing::Test::HasFailure()) return;
            }
        }
    }
}

// The scans take the pixels of both layouts, not only the byte-by-byte steps.
TYPED_TEST(PixelScanner, TakesBothLayouts) {
    for (bool spaced : {false, true}) {
        const std::string text = Pixels(4000, spaced);
        const Read read = ReadLikeTheReader<TypeParam>(text, 400, 10);
        ASSERT_TRUE(read.decoded.complete);
        EXPECT_EQ(read.decoded.rows, reference::DecodePixels(text, 400, 10).rows);
        EXPECT_GT(read.scanned, 3600u) << (spaced ? "spaced" : "netpbm");
    }
}

// The text ends at every byte of two blocks and a little more: after a pixel,
// after a blank, and cut short of the raster. A scanner that takes pixels up
// to the end leaves none of them to the byte-by-byte steps.
TYPED_TEST(PixelScanner, TextsEndingAtEveryByte) {
    for (bool spaced : {false, true}) {
        const std::string base = Pixels(400, spaced);
        for (size_t length = 1; length < 2 * TypeParam::kReach + 8; ++length) {
            const std::string text = base.substr(0, length);
            const uint32_t pixels = static_cast<uint32_t>(
                std::count(text.begin(), text.end(), '0') + std::count(text.begin(), text.end(), '1'));
            const std::string name = std::string(spaced ? "spaced" : "netpbm") + ", " +
                                     std::to_string(length) + " bytes";
            if (pixels == 0) continue;
            ExpectTheRules<TypeParam>(text, pixels, 1, name);
            const Read read = ReadLikeTheReader<TypeParam>(text, pixels, 1);
            if (TypeParam::kToTheEnd) {
                EXPECT_EQ(read.scanned, pixels) << name;
            }
            // A row that the text leaves three pixels short, and two rows
            // that end before the text's blanks.
            ExpectTheRules<TypeParam>(text, pixels + 3, 1, name + ", 3 pixels short");
            ExpectTheRules<TypeParam>(text + "\n\t ", (pixels + 1) / 2, 2, name + " and blanks");
            if (testing::Test::HasFailure()) return;
        }
    }
}

// Runs of pixels and of blanks of every kind and length, now and then another
// byte, rows of every width from 1 on.
TYPED_TEST(PixelScanner, AgreesWithTheRulesOnRandomTexts) {
    std::mt19937 random(23);
    const char blanks[] = {' ', '\n', '\t', '\r'};
    for (int round = 0; round < 600; ++round) {
        std::string text;
        const size_t length = 20 + random() % 700;
        while (text.size() < length) {
            for (unsigned run = random() % 90; run > 0; --run) text += random() % 2 == 0 ? '0' : '1';
            for (unsigned gap = random() % 4; gap > 0; --gap) text += blanks[random() % 4];
            if (random() % 30 == 0) text += static_cast<char>(random() % 256);
        }
        const uint32_t width = 1 + random() % (random() % 3 == 0 ? 8 : 200);
        ExpectTheRules<TypeParam>(text, width, text.size() / width + 1,
                                  "round " + std::to_string(round) + ", width " +
                                      std::to_string(width) + ": " + text);
        if (testing::Test::HasFailure()) return;
    }
}

}  // namespace
