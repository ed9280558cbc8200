// The text scanner each processor gets under each operating system: the
// processors by their cpuid leaf 1 answers, the systems by what they say of
// the SSE registers. No SSE register is touched unless both say yes.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "harness/test_names.h"
#include "pnm/machine.h"

namespace {

using namespace machine;

struct Processor {
    std::string name;
    Cpuid cpuid;
    // Where the system saves the SSE registers.
    TextScanner wantLevels;  // reads whose levels are the samples cut to 255
    TextScanner wantOthers;
};

const Processor kProcessors[] = {
    {"386 or 486 without cpuid", {0, 0}, SCAN_WORDS, SCAN_WORDS},
    {"Pentium MMX", {0, 0x008001BF}, SCAN_WORDS, SCAN_WORDS},
    {"AMD K6-2", {0, 0x008021BF}, SCAN_WORDS, SCAN_WORDS},
    {"Pentium II", {0, 0x0183F9FF}, SCAN_WORDS, SCAN_WORDS},
    {"Pentium III, SSE without SSE2", {0, 0x0387FBFF}, SCAN_WORDS, SCAN_WORDS},
    {"Athlon XP, SSE without SSE2", {0, 0x0383FBFF}, SCAN_WORDS, SCAN_WORDS},
    {"Pentium 4, SSE2", {0, 0x3FEBFBFF}, SCAN_SSE2, SCAN_SSE2},
    {"Athlon 64, SSE2", {0, 0x078BFBFF}, SCAN_SSE2, SCAN_SSE2},
    {"Pentium 4 Prescott, SSE3 without SSSE3", {0x0000441D, 0xBFEBFBFF}, SCAN_SSE2, SCAN_SSE2},
    {"Core 2 Duo, SSSE3", {0x0000E3BD, 0xBFEBFBFF}, SCAN_SSSE3_LEVELS, SCAN_SSE2},
    {"Atom N270, SSSE3", {0x0040C39D, 0xBFE9FBFF}, SCAN_SSSE3_LEVELS, SCAN_SSE2},
    {"Core i7 Haswell", {0x7FFAFBBF, 0xBFEBFBFF}, SCAN_SSSE3_LEVELS, SCAN_SSE2},
    // The SSSE3 scanner's file is compiled for SSE3 too.
    {"SSSE3 bit without SSE3", {0x00000200, 0xBFEBFBFF}, SCAN_SSE2, SCAN_SSE2},
    // No SSE2 scanner without the SSE2 bit, whatever else is set.
    {"SSE3 and SSSE3 bits without SSE2", {0x00000201, 0x0387FBFF}, SCAN_WORDS, SCAN_WORDS},
};

struct System {
    std::string name;
    unsigned states;  // what the module makes of the system's answer
};

const System kSystems[] = {
    {"Windows 95, no IsProcessorFeaturePresent", 0},
    {"NT 4.0 or Windows 2000, PF_XMMI64_INSTRUCTIONS_AVAILABLE FALSE", 0},
    {"XP or later, or Linux, PF_XMMI64_INSTRUCTIONS_AVAILABLE TRUE", OS_XMM},
};

std::string ScannerName(TextScanner scanner) {
    switch (scanner) {
    case SCAN_WORDS: return "words";
    case SCAN_SSE2: return "SSE2";
    case SCAN_SSSE3_LEVELS: return "SSSE3 levels";
    }
    return "unknown";
}

class TextScannerChoice
    : public testing::TestWithParam<std::tuple<Processor, System>> {};

TEST_P(TextScannerChoice, NeedsTheProcessorAndTheSystem) {
    const Processor& processor = std::get<0>(GetParam());
    const System& system = std::get<1>(GetParam());
    const unsigned features = ProcessorFeatures(processor.cpuid);
    const bool saved = (system.states & OS_XMM) != 0;
    for (bool levels : {true, false}) {
        const TextScanner want = !saved ? SCAN_WORDS : levels ? processor.wantLevels : processor.wantOthers;
        const TextScanner have = ChooseTextScanner(features, system.states, levels);
        EXPECT_EQ(have, want) << (levels ? "levels" : "other") << " read: have "
                              << ScannerName(have) << ", want " << ScannerName(want);
    }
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
}

}  // namespace
