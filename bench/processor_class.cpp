/*
 * Holds the table of processor classes, from most to fewest features, that both the cpuid masking
 * and the printed scanner names draw on. ClassNamed picks a row by name, AnswerAs removes that
 * row's bits from a cpuid answer, and PrintScanners reports the scanners in use. The masks only
 * clear bits, so a class can hide features but cannot lend the processor one it lacks.
 */
#include "processor_class.h"

#include <cstdio>
#include <iterator>

#include "read/scanner_choice.h"

namespace bench {

namespace {

// cpuid's feature bits by the name the vendors give them.
constexpr uint32_t kLeaf1EcxSse3 = 1u << 0, kLeaf1EcxPclmul = 1u << 1, kLeaf1EcxSsse3 = 1u << 9,
                   kLeaf1EcxFma = 1u << 12, kLeaf1EcxSse41 = 1u << 19, kLeaf1EcxSse42 = 1u << 20,
                   kLeaf1EcxMovbe = 1u << 22, kLeaf1EcxPopcnt = 1u << 23, kLeaf1EcxAes = 1u << 25,
                   kLeaf1EcxXsave = 1u << 26, kLeaf1EcxOsxsave = 1u << 27, kLeaf1EcxAvx = 1u << 28,
                   kLeaf1EcxF16c = 1u << 29;
constexpr uint32_t kLeaf1EdxSse = 1u << 25, kLeaf1EdxSse2 = 1u << 26;
constexpr uint32_t kLeaf7EbxBmi1 = 1u << 3, kLeaf7EbxAvx2 = 1u << 5, kLeaf7EbxBmi2 = 1u << 8;
// Every AVX-512 subset: F, DQ, IFMA, PF, ER, CD, BW, VL in EBX; VBMI, VBMI2,
// VNNI, BITALG, VPOPCNTDQ in ECX; 4VNNIW, 4FMAPS, VP2INTERSECT, FP16 in EDX.
constexpr uint32_t kLeaf7EbxAvx512 = 1u << 16 | 1u << 17 | 1u << 21 | 1u << 26 | 1u << 27 |
                                     1u << 28 | 1u << 30 | 1u << 31;
constexpr uint32_t kLeaf7EcxAvx512 = 1u << 1 | 1u << 6 | 1u << 11 | 1u << 12 | 1u << 14;
constexpr uint32_t kLeaf7EdxAvx512 = 1u << 2 | 1u << 3 | 1u << 8 | 1u << 23;

// Each class lacks what the one above it lacks, and more.
constexpr uint32_t kCore2Ecx = kLeaf1EcxPclmul | kLeaf1EcxFma | kLeaf1EcxSse41 | kLeaf1EcxSse42 |
                               kLeaf1EcxMovbe | kLeaf1EcxPopcnt | kLeaf1EcxAes | kLeaf1EcxXsave |
                               kLeaf1EcxOsxsave | kLeaf1EcxAvx | kLeaf1EcxF16c;
constexpr uint32_t kCore2Ebx = kLeaf7EbxAvx512 | kLeaf7EbxBmi1 | kLeaf7EbxAvx2 | kLeaf7EbxBmi2;
// SSE and SSE2 are reported in EDX, so the words class shares this ECX mask with sse2 and differs
// from it only in its EDX mask.
constexpr uint32_t kPentium4Ecx = kCore2Ecx | kLeaf1EcxSse3 | kLeaf1EcxSsse3;

// Each row's five masks are in the order leaf 1 ECX, EDX, then leaf 7 EBX, ECX, EDX.
// TextScannerName searches by levels, so each row needs its own value there.
constexpr ProcessorClass kClasses[] = {
    {"avx512", machine::SCAN_AVX512_LEVELS, "nothing", 0, 0, 0, 0, 0},
    {"avx2", machine::SCAN_AVX2_LEVELS, "AVX-512", 0, 0, kLeaf7EbxAvx512, kLeaf7EcxAvx512,
     kLeaf7EdxAvx512},
    {"ssse3", machine::SCAN_SSSE3_LEVELS, "AVX, AVX-512, BMI, SSE4 and XSAVE (as a Core 2)",
     kCore2Ecx, 0, kCore2Ebx, kLeaf7EcxAvx512, kLeaf7EdxAvx512},
    {"sse2", machine::SCAN_SSE2, "SSE3, SSSE3 and all after (as a Pentium 4)", kPentium4Ecx, 0,
     kCore2Ebx, kLeaf7EcxAvx512, kLeaf7EdxAvx512},
    {"words", machine::SCAN_WORDS, "SSE, SSE2 and all after (as a Pentium Pro)", kPentium4Ecx,
     kLeaf1EdxSse | kLeaf1EdxSse2, kCore2Ebx, kLeaf7EcxAvx512, kLeaf7EdxAvx512},
};

const char* TextScannerName(machine::TextScanner scanner) {
    for (const ProcessorClass& processor : kClasses) {
        if (processor.levels == scanner) return processor.name;
    }
    return "?";
}

const char* PixelScannerName(machine::PixelScanner scanner) {
    switch (scanner) {
    case machine::PIXELS_WORDS: return "words";
    case machine::PIXELS_AVX2_PEXT: return "avx2 (pext)";
    case machine::PIXELS_AVX512_PEXT: return "avx512 (pext)";
    }
    return "?";
}

}  // namespace

// The match is exact and case-sensitive. The pointer is into the static table, so it stays valid
// for the whole run.
const ProcessorClass* ClassNamed(const std::string& name) {
    for (const ProcessorClass& processor : kClasses) {
        if (name == processor.name) return &processor;
    }
    return nullptr;
}

std::string ClassNames() {
    std::string names;
    for (const ProcessorClass& processor : kClasses)
        names += std::string(names.empty() ? "" : "|") + processor.name;
    return names;
}

// EAX is left as it is, and so are the answers of leaves other than 1 and 7. With the avx2 class,
// leaf 7 EBX loses bit 16 (AVX-512 F) but keeps bit 5 (AVX2).
void AnswerAs(const ProcessorClass& processor, uint32_t leaf, uint32_t registers[4]) {
    if (leaf == 1) {
        registers[2] &= ~processor.leaf1Ecx;
        registers[3] &= ~processor.leaf1Edx;
    } else if (leaf == 7) {
        registers[1] &= ~processor.leaf7Ebx;
        registers[2] &= ~processor.leaf7Ecx;
        registers[3] &= ~processor.leaf7Edx;
    }
}

// Prints only and masks nothing: a chosen class must already be in force through AnswerCpuidAs, or
// the scanners shown would still be this machine's own choice.
void PrintScanners(const ProcessorClass* chosen) {
    // The benchmark's files have the maximum 255, whose levels are the samples.
    std::printf("Scanners: P1 pixels %s; P2 and P3 levels %s; ",
                PixelScannerName(PixelScannerHere()), TextScannerName(TextScannerHere(true)));
    if (chosen == nullptr) {
        std::printf("this machine's choice\n");
    } else {
        // The count is read after the scanners were chosen above, so cpuid answers given for that
        // choice are included.
        std::printf("chosen by name (%s): cpuid's answers lack %s (%lu answers so far)\n",
                    chosen->name, chosen->lacking, MaskedCpuidAnswers());
    }
}

}  // namespace bench
