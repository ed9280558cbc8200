// The text scanners each processor gets under each operating system: the
// processors by their cpuid answers, the systems by what they say of the SSE
// registers and, through XCR0, of the wider ones. No register of a set is
// touched unless both say yes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "harness/scanner_names.h"
#include "harness/test_names.h"
#include "blockscan/machine.h"

namespace {

using namespace machine;

// The register sets a system saves, from none to AVX-512's.
enum Saved { SAVED_NONE, SAVED_XMM, SAVED_YMM, SAVED_ZMM, kSavedKinds };

constexpr uint32_t kIntel = 0x756E6547, kAmd = 0x68747541, kHygon = 0x6F677948;

struct Processor {
    std::string name;
    Cpuid cpuid;
    TextScanner wantLevels[kSavedKinds];  // reads whose levels are the samples cut to 255, by Saved
    TextScanner wantOthers;               // where the SSE registers are saved
    PixelScanner wantPixels[kSavedKinds];  // by Saved
};

// The words scanner wherever nothing is saved; listed from SAVED_XMM on.
#define LEVELS(xmm, ymm, zmm) {SCAN_WORDS, xmm, ymm, zmm}
// The pixel scanners need the 32-byte registers at least; listed from SAVED_YMM on.
#define PIXELS(ymm, zmm) {PIXELS_WORDS, PIXELS_WORDS, ymm, zmm}

const Processor kProcessors[] = {
    {"386 or 486 without cpuid", {0, 0, 0, 0, 0, 0},
     LEVELS(SCAN_WORDS, SCAN_WORDS, SCAN_WORDS), SCAN_WORDS, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    {"Pentium MMX", {0, 0x008001BF, 0, 0, 0x543, kIntel},
     LEVELS(SCAN_WORDS, SCAN_WORDS, SCAN_WORDS), SCAN_WORDS, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    {"AMD K6-2", {0, 0x008021BF, 0, 0, 0x58C, kAmd},
     LEVELS(SCAN_WORDS, SCAN_WORDS, SCAN_WORDS), SCAN_WORDS, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    {"Pentium II", {0, 0x0183F9FF, 0, 0, 0x652, kIntel},
     LEVELS(SCAN_WORDS, SCAN_WORDS, SCAN_WORDS), SCAN_WORDS, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    {"Pentium III, SSE without SSE2", {0, 0x0387FBFF, 0, 0, 0x683, kIntel},
     LEVELS(SCAN_WORDS, SCAN_WORDS, SCAN_WORDS), SCAN_WORDS, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    {"Athlon XP, SSE without SSE2", {0, 0x0383FBFF, 0, 0, 0x6A0, kAmd},
     LEVELS(SCAN_WORDS, SCAN_WORDS, SCAN_WORDS), SCAN_WORDS, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    {"Pentium 4, SSE2", {0, 0x3FEBFBFF, 0, 0, 0xF12, kIntel},
     LEVELS(SCAN_SSE2, SCAN_SSE2, SCAN_SSE2), SCAN_SSE2, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    {"Athlon 64, SSE2", {0, 0x078BFBFF, 0, 0, 0xF48, kAmd},
     LEVELS(SCAN_SSE2, SCAN_SSE2, SCAN_SSE2), SCAN_SSE2, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    {"Pentium 4 Prescott, SSE3 without SSSE3", {0x0000441D, 0xBFEBFBFF, 0, 0, 0xF41, kIntel},
     LEVELS(SCAN_SSE2, SCAN_SSE2, SCAN_SSE2), SCAN_SSE2, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    {"Core 2 Duo, SSSE3", {0x0000E3BD, 0xBFEBFBFF, 0, 0, 0x6F6, kIntel},
     LEVELS(SCAN_SSSE3_LEVELS, SCAN_SSSE3_LEVELS, SCAN_SSSE3_LEVELS), SCAN_SSE2, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    {"Atom N270, SSSE3", {0x0040C39D, 0xBFE9FBFF, 0, 0, 0x106C2, kIntel},
     LEVELS(SCAN_SSSE3_LEVELS, SCAN_SSSE3_LEVELS, SCAN_SSSE3_LEVELS), SCAN_SSE2, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    {"Core i7 Sandy Bridge, AVX without AVX2", {0x1FBAE3BF, 0xBFEBFBFF, 0, 0, 0x206A7, kIntel},
     LEVELS(SCAN_SSSE3_LEVELS, SCAN_SSSE3_LEVELS, SCAN_SSSE3_LEVELS), SCAN_SSE2, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    {"Core i7 Haswell, AVX2 and fast BMI2", {0x7FFAFBBF, 0xBFEBFBFF, 0x000027AB, 0, 0x306C3, kIntel},
     LEVELS(SCAN_SSSE3_LEVELS, SCAN_AVX2_LEVELS, SCAN_AVX2_LEVELS), SCAN_SSE2, PIXELS(PIXELS_AVX2_PEXT, PIXELS_AVX2_PEXT)},
    {"Ryzen Zen 2, AVX2 and BMI2 in microcode", {0x7ED8320B, 0x178BFBFF, 0x219C91A9, 0, 0x870F10, kAmd},
     LEVELS(SCAN_SSSE3_LEVELS, SCAN_AVX2_LEVELS, SCAN_AVX2_LEVELS), SCAN_SSE2, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    {"Hygon Dhyana, Zen 1's BMI2", {0x7ED8320B, 0x178BFBFF, 0x009C01A9, 0, 0x900F01, kHygon},
     LEVELS(SCAN_SSSE3_LEVELS, SCAN_AVX2_LEVELS, SCAN_AVX2_LEVELS), SCAN_SSE2, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    {"Ryzen Zen 3, fast BMI2", {0x7ED8320B, 0x178BFBFF, 0x219C97A9, 0x0040068C, 0xA20F10, kAmd},
     LEVELS(SCAN_SSSE3_LEVELS, SCAN_AVX2_LEVELS, SCAN_AVX2_LEVELS), SCAN_SSE2, PIXELS(PIXELS_AVX2_PEXT, PIXELS_AVX2_PEXT)},
    {"Xeon Skylake-SP, AVX-512 without VBMI2", {0x7FFEFBFF, 0xBFEBFBFF, 0xD39FFFFB, 0x00000008, 0x50654, kIntel},
     LEVELS(SCAN_SSSE3_LEVELS, SCAN_AVX2_LEVELS, SCAN_AVX2_LEVELS), SCAN_SSE2, PIXELS(PIXELS_AVX2_PEXT, PIXELS_AVX2_PEXT)},
    {"EPYC Zen 5, AVX-512 with VBMI2", {0xFFFA3203, 0x178BFBFD, 0xF1BF07AB, 0x00405FC6, 0xB00F21, kAmd},
     LEVELS(SCAN_SSSE3_LEVELS, SCAN_AVX2_LEVELS, SCAN_AVX512_LEVELS), SCAN_SSE2,
     PIXELS(PIXELS_AVX2_PEXT, PIXELS_AVX512_PEXT)},
    // The SSSE3 scanner's file is compiled for SSE3 too.
    {"SSSE3 bit without SSE3", {0x00000200, 0xBFEBFBFF, 0, 0, 0, 0},
     LEVELS(SCAN_SSE2, SCAN_SSE2, SCAN_SSE2), SCAN_SSE2, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    // No SSE2 scanner without the SSE2 bit, whatever else is set.
    {"SSE3 and SSSE3 bits without SSE2", {0x00000201, 0x0387FBFF, 0, 0, 0, 0},
     LEVELS(SCAN_WORDS, SCAN_WORDS, SCAN_WORDS), SCAN_WORDS, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    // The AVX-512 levels scanner cuts a row's last samples with BMI2's pdep.
    {"Zen 5's AVX-512 without the BMI2 bit", {0xFFFA3203, 0x178BFBFD, 0xF1BF06AB, 0x00405FC6, 0xB00F21, kAmd},
     LEVELS(SCAN_SSSE3_LEVELS, SCAN_AVX2_LEVELS, SCAN_AVX2_LEVELS), SCAN_SSE2, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
    // Both AVX-512 scanners' files are compiled for AVX512BW.
    {"Zen 5's AVX-512 without the BW bit", {0xFFFA3203, 0x178BFBFD, 0xB1BF07AB, 0x00405FC6, 0xB00F21, kAmd},
     LEVELS(SCAN_SSSE3_LEVELS, SCAN_AVX2_LEVELS, SCAN_AVX2_LEVELS), SCAN_SSE2,
     PIXELS(PIXELS_AVX2_PEXT, PIXELS_AVX2_PEXT)},
    // Both AVX-512 scanners look bytes up with VBMI's byte permute.
    {"Zen 5's AVX-512 without the VBMI bit", {0xFFFA3203, 0x178BFBFD, 0xF1BF07AB, 0x00405FC4, 0xB00F21, kAmd},
     LEVELS(SCAN_SSSE3_LEVELS, SCAN_AVX2_LEVELS, SCAN_AVX2_LEVELS), SCAN_SSE2,
     PIXELS(PIXELS_AVX2_PEXT, PIXELS_AVX2_PEXT)},
    // The AVX2 file may use SSE4.2 and POPCNT: no AVX2 scanner without them.
    {"AVX2 bit without POPCNT", {0x1F3AE3BF, 0xBFEBFBFF, 0x000027AB, 0, 0x306C3, kIntel},
     LEVELS(SCAN_SSSE3_LEVELS, SCAN_SSSE3_LEVELS, SCAN_SSSE3_LEVELS), SCAN_SSE2, PIXELS(PIXELS_WORDS, PIXELS_WORDS)},
};

#undef LEVELS
#undef PIXELS

std::ostream& operator<<(std::ostream& out, const Processor& processor) {
    return out << processor.name;
}

struct System {
    std::string name;
    unsigned states;  // what the module makes of the system's answer
    Saved saved;
};

std::ostream& operator<<(std::ostream& out, const System& system) { return out << system.name; }

const System kSystems[] = {
    {"Windows 95, no IsProcessorFeaturePresent", 0, SAVED_NONE},
    {"NT 4.0 or Windows 2000, PF_XMMI64_INSTRUCTIONS_AVAILABLE FALSE", 0, SAVED_NONE},
    {"XP or Vista, PF_XMMI64_INSTRUCTIONS_AVAILABLE TRUE, no XSAVE", OS_XMM | OsStatesOfXcr0(0), SAVED_XMM},
    {"Windows 7 SP1 or Linux, XCR0 7", OS_XMM | OsStatesOfXcr0(0x7), SAVED_YMM},
    {"Windows 10 or Linux with AVX-512, XCR0 E7", OS_XMM | OsStatesOfXcr0(0xE7), SAVED_ZMM},
    {"Opmask saved without the upper ZMM halves, XCR0 27", OS_XMM | OsStatesOfXcr0(0x27), SAVED_YMM},
};

class TextScannerChoice
    : public testing::TestWithParam<std::tuple<Processor, System>> {};

TEST_P(TextScannerChoice, NeedsTheProcessorAndTheSystem) {
    const Processor& processor = std::get<0>(GetParam());
    const System& system = std::get<1>(GetParam());
    const unsigned features = ProcessorFeatures(processor.cpuid);
    for (bool levels : {true, false}) {
        const TextScanner want = levels                          ? processor.wantLevels[system.saved]
                                 : system.saved == SAVED_NONE ? SCAN_WORDS
                                                              : processor.wantOthers;
        const TextScanner have = ChooseTextScanner(features, system.states, levels);
        EXPECT_EQ(have, want) << (levels ? "levels" : "other") << " read: have "
                              << ScannerName(have) << ", want " << ScannerName(want);
    }
    const PixelScanner wantPixels = processor.wantPixels[system.saved];
    const PixelScanner havePixels = ChoosePixelScanner(features, system.states);
    EXPECT_EQ(havePixels, wantPixels) << "pixels: have " << PixelScannerName(havePixels)
                                      << ", want " << PixelScannerName(wantPixels);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, TextScannerChoice,
    testing::Combine(testing::ValuesIn(kProcessors), testing::ValuesIn(kSystems)),
    [](const testing::TestParamInfo<std::tuple<Processor, System>>& info) {
        return TestName(std::get<0>(info.param).name + " on " + std::get<1>(info.param).name);
    });

// Each scanner's row names what its file may execute; a processor that has
// exactly that gets the scanner, and one that lacks any part of it does not.
TEST(TextScannerNeeds, EveryFeatureOfARowCounts) {
    for (const ScannerNeeds& row : kTextScanners) {
        SCOPED_TRACE(ScannerName(row.scanner));
        EXPECT_EQ(ChooseTextScanner(row.processor, row.os, row.levelsOnly), row.scanner);
        for (unsigned bit = 1; bit != 0; bit <<= 1) {
            if ((row.processor & bit) != 0) {
                EXPECT_NE(ChooseTextScanner(row.processor & ~bit, row.os, true), row.scanner)
                    << "without processor feature " << bit;
            }
            if ((row.os & bit) != 0) {
                EXPECT_NE(ChooseTextScanner(row.processor, row.os & ~bit, true), row.scanner)
                    << "without system state " << bit;
            }
        }
    }
    for (const PixelScannerNeeds& row : kPixelScanners) {
        SCOPED_TRACE(PixelScannerName(row.scanner));
        EXPECT_EQ(ChoosePixelScanner(row.processor, row.os), row.scanner);
        for (unsigned bit = 1; bit != 0; bit <<= 1) {
            if ((row.processor & bit) != 0) {
                EXPECT_NE(ChoosePixelScanner(row.processor & ~bit, row.os), row.scanner)
                    << "without processor feature " << bit;
            }
            if ((row.os & bit) != 0) {
                EXPECT_NE(ChoosePixelScanner(row.processor, row.os & ~bit), row.scanner)
                    << "without system state " << bit;
            }
        }
    }
}

// What each scanner's file is compiled for (its options in src/CMakeLists.txt),
// and what it needs besides, listed apart from the module's rows: a row that
// lacks one of these would let a processor without it run the file, which the
// rows' own bits cannot show.
constexpr unsigned kSse2File = CPU_SSE2;
constexpr unsigned kSsse3File = kSse2File | CPU_SSE3 | CPU_SSSE3;
constexpr unsigned kAvx2File = kSsse3File | CPU_SSE41 | CPU_SSE42 | CPU_POPCNT | CPU_AVX | CPU_AVX2;
constexpr unsigned kAvx512File = kAvx2File | CPU_AVX512F | CPU_AVX512BW | CPU_AVX512VL | CPU_AVX512VBMI;

struct FileNeeds {
    unsigned scanner;  // a TextScanner or a PixelScanner
    unsigned processor;
    unsigned os;
};

const FileNeeds kTextFiles[] = {
    {SCAN_AVX512_LEVELS, kAvx512File | CPU_AVX512VBMI2 | CPU_BMI2, OS_XMM | OS_YMM | OS_ZMM},
    {SCAN_AVX2_LEVELS, kAvx2File, OS_XMM | OS_YMM},
    {SCAN_SSSE3_LEVELS, kSsse3File, OS_XMM},
    {SCAN_SSE2, kSse2File, OS_XMM},
};

// pext in microcode would make the pixel scanners slower than the words one.
const FileNeeds kPixelFiles[] = {
    {PIXELS_AVX512_PEXT, kAvx512File | CPU_BMI2 | CPU_FAST_PEXT, OS_XMM | OS_YMM | OS_ZMM},
    {PIXELS_AVX2_PEXT, kAvx2File | CPU_BMI2 | CPU_FAST_PEXT, OS_XMM | OS_YMM},
};

TEST(TextScannerNeeds, EachFileGetsAllItNeeds) {
    for (const FileNeeds& file : kTextFiles) {
        const TextScanner scanner = static_cast<TextScanner>(file.scanner);
        SCOPED_TRACE(ScannerName(scanner));
        EXPECT_EQ(ChooseTextScanner(file.processor, file.os, true), scanner);
        for (unsigned bit = 1; bit != 0; bit <<= 1) {
            if ((file.processor & bit) != 0) {
                EXPECT_NE(ChooseTextScanner(file.processor & ~bit, file.os, true), scanner)
                    << "without processor feature " << bit;
            }
            if ((file.os & bit) != 0) {
                EXPECT_NE(ChooseTextScanner(file.processor, file.os & ~bit, true), scanner)
                    << "without system state " << bit;
            }
        }
    }
    for (const FileNeeds& file : kPixelFiles) {
        const PixelScanner scanner = static_cast<PixelScanner>(file.scanner);
        SCOPED_TRACE(PixelScannerName(scanner));
        EXPECT_EQ(ChoosePixelScanner(file.processor, file.os), scanner);
        for (unsigned bit = 1; bit != 0; bit <<= 1) {
            if ((file.processor & bit) != 0) {
                EXPECT_NE(ChoosePixelScanner(file.processor & ~bit, file.os), scanner)
                    << "without processor feature " << bit;
            }
            if ((file.os & bit) != 0) {
                EXPECT_NE(ChoosePixelScanner(file.processor, file.os & ~bit), scanner)
                    << "without system state " << bit;
            }
        }
    }
}

// XCR0's bits: AVX needs the SSE and upper-half states both, AVX-512 the
// three of its own besides.
TEST(TextScannerNeeds, Xcr0States) {
    EXPECT_EQ(OsStatesOfXcr0(0), 0u);
    EXPECT_EQ(OsStatesOfXcr0(0x3), 0u);
    EXPECT_EQ(OsStatesOfXcr0(0x5), 0u);
    EXPECT_EQ(OsStatesOfXcr0(0x7), unsigned{OS_YMM});
    EXPECT_EQ(OsStatesOfXcr0(0x67), unsigned{OS_YMM});
    EXPECT_EQ(OsStatesOfXcr0(0xE7), unsigned{OS_YMM | OS_ZMM});
    EXPECT_EQ(OsStatesOfXcr0(0xE3), 0u);
    // The processor's answer alone: no XSAVE turned on, no xgetbv.
    EXPECT_EQ(ReadXcr0(Cpuid{0x0000E3BD, 0xBFEBFBFF, 0, 0, 0, 0}), 0u);
    // XSAVE (leaf 1 ECX bit 26) that the system has not turned on (no
    // OSXSAVE, bit 27): xgetbv would fault.
    EXPECT_EQ(ReadXcr0(Cpuid{0x0400E3BD, 0xBFEBFBFF, 0, 0, 0, 0}), 0u);
}

}  // namespace
