#include "pnm/text_scan.h"

#ifdef K32PNM_TEXT_SCAN_SSE2
#include <cpuid.h>
#endif

namespace textscan {

uint32_t TakeShortSamplesByWords(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                                 uint32_t k, uint32_t count, const uint8_t* levels) {
    return TakeShortSamples<ScanMask, WordClassifier<ScanMask>>(next, end, row, k, count, levels);
}

// A processor says in cpuid leaf 1 whether it has SSE2 (every 64-bit one
// does) and SSSE3. Asked anew each time, so that the module keeps no state of
// its own.
ShortSampleScan ChooseShortSampleScan(bool levelsAreSamples) {
#if defined(K32PNM_TEXT_SCAN_SSE2)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) ecx = edx = 0;
#if !defined(__x86_64__)
    if ((edx & bit_SSE2) == 0) return TakeShortSamplesByWords;
#endif
    return levelsAreSamples && (ecx & bit_SSSE3) != 0 ? TakeShortLevelsSsse3 : TakeShortSamplesSse2;
#else
    static_cast<void>(levelsAreSamples);
    return TakeShortSamplesByWords;
#endif
}

}  // namespace textscan
