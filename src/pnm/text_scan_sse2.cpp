// The SSE2 block scanner. On a 32-bit build this file is compiled for SSE2,
// and it runs only where cpuid has found it.
#if defined(__i386__) && !defined(__SSE2__)
#pragma GCC target("sse2")
#define K32PNM_COMPILED_FOR_SSE2 1
#endif

#include "pnm/text_scan.h"

#ifdef K32PNM_TEXT_SCAN_SSE2
namespace textscan {

uint32_t TakeShortSamplesSse2(const uint8_t*& next, const uint8_t* end, uint8_t* row,
                              uint32_t k, uint32_t count, const uint8_t* levels) {
    return TakeShortSamples<ScanMask, Sse2Classifier<ScanMask>>(next, end, row, k, count, levels);
}

}  // namespace textscan
#endif
