// The scanners' names, as the tests print them.
#ifndef K32PNM_TESTS_HARNESS_SCANNER_NAMES_H
#define K32PNM_TESTS_HARNESS_SCANNER_NAMES_H

#include "blockscan/machine.h"

inline const char* ScannerName(machine::TextScanner scanner) {
    switch (scanner) {
    case machine::SCAN_WORDS: return "words";
    case machine::SCAN_SSE2: return "SSE2";
    case machine::SCAN_SSSE3_LEVELS: return "SSSE3 levels";
    case machine::SCAN_AVX2_LEVELS: return "AVX2 levels";
    case machine::SCAN_AVX512_LEVELS: return "AVX-512 levels";
    }
    return "unknown";
}

inline const char* PixelScannerName(machine::PixelScanner scanner) {
    switch (scanner) {
    case machine::PIXELS_WORDS: return "words";
    case machine::PIXELS_AVX2_PEXT: return "AVX2 and pext";
    case machine::PIXELS_AVX512_PEXT: return "AVX-512 and pext";
    }
    return "unknown";
}

#endif
