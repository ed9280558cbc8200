// The text scanner this machine gets, printed so that a run under an
// emulated processor shows it, and checked against libgcc's own reading of
// cpuid; and none but the words scanner where the system's answer is no.
#include <gtest/gtest.h>

#include <cstdio>

#include "harness/harness.h"
#include "harness/native/module_scope.h"
#include "read/scanner_choice.h"

namespace {

using namespace machine;

const char* ScannerName(TextScanner scanner) {
    switch (scanner) {
    case SCAN_WORDS: return "words";
    case SCAN_SSE2: return "SSE2";
    case SCAN_SSSE3_LEVELS: return "SSSE3 levels";
    }
    return "unknown";
}

// As the module asks, so that the layer's hooks see the calls.
TextScanner AsTheModule(bool levelsAreSamples) {
    native_bench::CallScope scope(true);
    return TextScannerHere(levelsAreSamples);
}

class ScannerHere : public BenchTest {};

TEST_F(ScannerHere, FollowsThisProcessor) {
#if defined(__i386__) || defined(__x86_64__)
    const bool sse2 = __builtin_cpu_supports("sse2"), sse3 = __builtin_cpu_supports("sse3"),
               ssse3 = __builtin_cpu_supports("ssse3");
#else
    const bool sse2 = false, sse3 = false, ssse3 = false;
#endif
    const TextScanner levels = AsTheModule(true);
    const TextScanner others = AsTheModule(false);
    std::printf("text scanner here (SSE2 %s, SSE3 %s, SSSE3 %s): levels reads %s, other reads %s\n",
                sse2 ? "yes" : "no", sse3 ? "yes" : "no", ssse3 ? "yes" : "no",
                ScannerName(levels), ScannerName(others));
    // Linux saves the SSE registers wherever the processor has them.
    const TextScanner wantOthers = sse2 ? SCAN_SSE2 : SCAN_WORDS;
    EXPECT_EQ(others, wantOthers) << "have " << ScannerName(others) << ", want " << ScannerName(wantOthers);
    const TextScanner wantLevels = sse2 && sse3 && ssse3 ? SCAN_SSSE3_LEVELS : wantOthers;
    EXPECT_EQ(levels, wantLevels) << "have " << ScannerName(levels) << ", want " << ScannerName(wantLevels);
}

TEST_F(ScannerHere, WordsWhereTheSystemSaysNo) {
    inject::FailCall(Api::GetProcAddress, 1);
    EXPECT_EQ(AsTheModule(true), SCAN_WORDS) << "IsProcessorFeaturePresent absent";
    inject::FailCall(Api::IsProcessorFeaturePresent, 1);
    EXPECT_EQ(AsTheModule(true), SCAN_WORDS) << "IsProcessorFeaturePresent FALSE";
    EXPECT_EQ(inject::Count(Api::GetProcAddress), 2);
    EXPECT_EQ(inject::Count(Api::IsProcessorFeaturePresent), 1);
}

}  // namespace
