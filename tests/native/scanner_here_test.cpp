// The text scanner this machine gets, printed so that a run under an
// emulated processor shows it, and checked against libgcc's own reading of
// cpuid; and none but the words scanner where the system's answer is no.
#include <gtest/gtest.h>

#include <cstdio>

#include "harness/harness.h"
#include "harness/native/module_scope.h"
#include "harness/scanner_names.h"
#include "read/scanner_choice.h"

namespace {

using namespace machine;

// As the module asks, so that the layer's hooks see the calls.
TextScanner AsTheModule(bool levelsAreSamples) {
    native_bench::CallScope scope(true);
    return TextScannerHere(levelsAreSamples);
}

class ScannerHere : public BenchTest {};

// libgcc's reading of cpuid and XCR0 (it counts AVX and AVX-512 only where
// the system saves their registers).
TEST_F(ScannerHere, FollowsThisProcessor) {
#if defined(__i386__) || defined(__x86_64__)
    const bool sse2 = __builtin_cpu_supports("sse2"), sse3 = __builtin_cpu_supports("sse3"),
               ssse3 = __builtin_cpu_supports("ssse3");
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                      __builtin_cpu_supports("sse4.2");
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                        __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
    const bool avx512Pixels = avx2 && __builtin_cpu_supports("avx512bw") &&
                              __builtin_cpu_supports("avx512vl") &&
                              __builtin_cpu_supports("avx512vbmi");
    // pext in microcode on AMD before family 19h.
    const bool fastPext = __builtin_cpu_supports("bmi2") &&
                          (__builtin_cpu_is("intel") ||
                           (__builtin_cpu_is("amd") && !__builtin_cpu_is("amdfam15h") &&
                            !__builtin_cpu_is("amdfam17h")));
#else
    const bool sse2 = false, sse3 = false, ssse3 = false, avx2 = false, avx512 = false,
               avx512Pixels = false, fastPext = false;
#endif
    const TextScanner levels = AsTheModule(true);
    const TextScanner others = AsTheModule(false);
    native_bench::CallScope scope(true);
    const PixelScanner pixels = PixelScannerHere();
    std::printf("text scanner here (SSE2 %s, SSE3 %s, SSSE3 %s, AVX2 %s, AVX-512 %s, fast pext %s): "
                "levels reads %s, other reads %s, pixels %s\n",
                sse2 ? "yes" : "no", sse3 ? "yes" : "no", ssse3 ? "yes" : "no", avx2 ? "yes" : "no",
                avx512 ? "yes" : "no", fastPext ? "yes" : "no", ScannerName(levels),
                ScannerName(others), PixelScannerName(pixels));
    // Linux saves the SSE registers wherever the processor has them.
    const TextScanner wantOthers = sse2 ? SCAN_SSE2 : SCAN_WORDS;
    EXPECT_EQ(others, wantOthers) << "have " << ScannerName(others) << ", want " << ScannerName(wantOthers);
    const TextScanner wantLevels = avx512                   ? SCAN_AVX512_LEVELS
                                   : avx2                   ? SCAN_AVX2_LEVELS
                                   : sse2 && sse3 && ssse3 ? SCAN_SSSE3_LEVELS
                                                            : wantOthers;
    EXPECT_EQ(levels, wantLevels) << "have " << ScannerName(levels) << ", want " << ScannerName(wantLevels);
    const PixelScanner wantPixels = !fastPext      ? PIXELS_WORDS
                                    : avx512Pixels ? PIXELS_AVX512_PEXT
                                    : avx2         ? PIXELS_AVX2_PEXT
                                                   : PIXELS_WORDS;
    EXPECT_EQ(pixels, wantPixels) << "have " << PixelScannerName(pixels) << ", want "
                                  << PixelScannerName(wantPixels);
}

TEST_F(ScannerHere, WordsWhereTheSystemSaysNo) {
    inject::FailCall(Api::GetProcAddress, 1);
    EXPECT_EQ(AsTheModule(true), SCAN_WORDS) << "IsProcessorFeaturePresent absent";
    inject::FailCall(Api::IsProcessorFeaturePresent, 1);
    EXPECT_EQ(AsTheModule(true), SCAN_WORDS) << "IsProcessorFeaturePresent FALSE";
    inject::FailCall(Api::IsProcessorFeaturePresent, 2);
    {
        native_bench::CallScope scope(true);
        EXPECT_EQ(PixelScannerHere(), PIXELS_WORDS) << "IsProcessorFeaturePresent FALSE";
    }
    EXPECT_EQ(inject::Count(Api::GetProcAddress), 3);
    EXPECT_EQ(inject::Count(Api::IsProcessorFeaturePresent), 2);
}

}  // namespace
