// Which text scanners a machine runs. The processor says through cpuid which
// instructions it has; the operating system says which registers it saves on
// a task switch, and code that uses a register set the system does not save
// faults (Windows 95 and NT 4.0 never enable SSE, whatever the processor
// has). Both answers come in as arguments, so that every processor with every
// system is tried on any machine.
#ifndef K32PNM_BLOCKSCAN_MACHINE_H
#define K32PNM_BLOCKSCAN_MACHINE_H

#include <cstdint>

namespace machine {

// The cpuid registers that the features are read from; all zero on a
// processor without cpuid (the 386 and early 486s).
struct Cpuid {
    uint32_t leaf1Ecx;
    uint32_t leaf1Edx;
    uint32_t leaf7Ebx;  // leaf 7, subleaf 0, where leaf 0 reaches it
    uint32_t leaf7Ecx;
    uint32_t leaf1Eax;  // family, model and stepping
    uint32_t vendor;    // leaf 0's EBX: "Genu", "Auth", "Hygo", ...
};

// This processor's answers.
Cpuid ReadCpuid();

// Instruction sets, one bit each.
enum ProcessorFeature : unsigned {
    CPU_SSE2 = 1u << 0,
    CPU_SSE3 = 1u << 1,
    CPU_SSSE3 = 1u << 2,
    CPU_SSE41 = 1u << 3,
    CPU_SSE42 = 1u << 4,
    CPU_POPCNT = 1u << 5,
    CPU_AVX = 1u << 6,
    CPU_AVX2 = 1u << 7,
    CPU_AVX512F = 1u << 8,
    CPU_AVX512BW = 1u << 9,
    CPU_AVX512VBMI2 = 1u << 10,
    CPU_BMI2 = 1u << 11,
    CPU_AVX512VL = 1u << 13,
    CPU_AVX512VBMI = 1u << 14,
    // pext and pdep in a few cycles: Intel's, and AMD's from Zen 3 (family
    // 19h) on; AMD's before (Excavator, Zen 1 and 2, Hygon's Dhyana) run them
    // in microcode, hundreds of cycles for masks of many runs.
    CPU_FAST_PEXT = 1u << 12,
};

unsigned ProcessorFeatures(const Cpuid& cpuid);

// Register sets that the operating system saves, one bit each.
enum OsState : unsigned {
    OS_XMM = 1u << 0,  // the SSE registers, which SSE2 and SSSE3 code uses
    OS_YMM = 1u << 1,  // their upper halves, for AVX and AVX2
    OS_ZMM = 1u << 2,  // the mask registers and the 64-byte registers, for AVX-512
};

// What a system that has turned on XSAVE (cpuid leaf 1 ECX bit 27) says in
// XCR0, read with xgetbv, of the register sets it saves: bits 1 and 2 for
// AVX, 5 to 7 besides for AVX-512. Never OS_XMM, which only the system's own
// answer gives.
unsigned OsStatesOfXcr0(uint64_t xcr0);

// This processor's XCR0, or 0 where the system has not turned XSAVE on (and
// xgetbv would fault).
uint64_t ReadXcr0(const Cpuid& cpuid);

enum TextScanner {
    SCAN_WORDS,
    SCAN_SSE2,
    SCAN_SSSE3_LEVELS,
    SCAN_AVX2_LEVELS,
    SCAN_AVX512_LEVELS,
};

// What a scanner's file is compiled for and may therefore execute.
struct ScannerNeeds {
    TextScanner scanner;
    unsigned processor;  // every ProcessorFeature
    unsigned os;         // every OsState
    bool levelsOnly;     // only for reads whose levels are the samples cut to 255
};

// Best first: the first row whose needs are met runs. A wider scanner goes in
// above the rows it beats; the words scanner needs nothing and comes last.
// The files' compiler options decide the needs: -mavx2 allows SSE4.2 and
// POPCNT too, -mavx512bw -mavx512vl -mavx512vbmi(2) all of AVX2's besides, and
// -mbmi2 BMI2.
inline constexpr unsigned kAvx2Needs =
    CPU_SSE2 | CPU_SSE3 | CPU_SSSE3 | CPU_SSE41 | CPU_SSE42 | CPU_POPCNT | CPU_AVX | CPU_AVX2;
inline constexpr ScannerNeeds kTextScanners[] = {
    {SCAN_AVX512_LEVELS,
     kAvx2Needs | CPU_AVX512F | CPU_AVX512BW | CPU_AVX512VL | CPU_AVX512VBMI | CPU_AVX512VBMI2 |
         CPU_BMI2,
     OS_XMM | OS_YMM | OS_ZMM, true},
    {SCAN_AVX2_LEVELS, kAvx2Needs, OS_XMM | OS_YMM, true},
    {SCAN_SSSE3_LEVELS, CPU_SSE2 | CPU_SSE3 | CPU_SSSE3, OS_XMM, true},
    {SCAN_SSE2, CPU_SSE2, OS_XMM, false},
    {SCAN_WORDS, 0, 0, false},
};

TextScanner ChooseTextScanner(unsigned processorFeatures, unsigned osStates, bool levelsAreSamples);

// The P1 readers' pixel scanners, chosen the same way.
enum PixelScanner {
    PIXELS_WORDS,
    PIXELS_AVX2_PEXT,    // a block's pixel bits gathered by pext
    PIXELS_AVX512_PEXT,  // the same with AVX-512's masks, up to the end of the fill
};

struct PixelScannerNeeds {
    PixelScanner scanner;
    unsigned processor;
    unsigned os;
};

inline constexpr PixelScannerNeeds kPixelScanners[] = {
    {PIXELS_AVX512_PEXT,
     kAvx2Needs | CPU_AVX512F | CPU_AVX512BW | CPU_AVX512VL | CPU_AVX512VBMI | CPU_BMI2 |
         CPU_FAST_PEXT,
     OS_XMM | OS_YMM | OS_ZMM},
    {PIXELS_AVX2_PEXT, kAvx2Needs | CPU_BMI2 | CPU_FAST_PEXT, OS_XMM | OS_YMM},
    {PIXELS_WORDS, 0, 0},
};

PixelScanner ChoosePixelScanner(unsigned processorFeatures, unsigned osStates);

}  // namespace machine

#endif
