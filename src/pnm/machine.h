// Which text scanner a machine runs. The processor says through cpuid which
// instructions it has; the operating system says which registers it saves on
// a task switch, and code that uses a register set the system does not save
// faults (Windows 95 and NT 4.0 never enable SSE, whatever the processor
// has). Both answers come in as arguments, so that every processor with every
// system is tried on any machine.
#ifndef K32PNM_PNM_MACHINE_H
#define K32PNM_PNM_MACHINE_H

#include <cstdint>

namespace machine {

// The cpuid registers that the features are read from; all zero on a
// processor without cpuid (the 386 and early 486s).
struct Cpuid {
    uint32_t leaf1Ecx;
    uint32_t leaf1Edx;
};

// This processor's answers.
Cpuid ReadCpuid();

// Instruction sets, one bit each.
enum ProcessorFeature : unsigned {
    CPU_SSE2 = 1u << 0,
    CPU_SSE3 = 1u << 1,
    CPU_SSSE3 = 1u << 2,
};

unsigned ProcessorFeatures(const Cpuid& cpuid);

// Register sets that the operating system saves, one bit each.
enum OsState : unsigned {
    OS_XMM = 1u << 0,  // the SSE registers, which SSE2 and SSSE3 code uses
};

enum TextScanner { SCAN_WORDS, SCAN_SSE2, SCAN_SSSE3_LEVELS };

// What a scanner's file is compiled for and may therefore execute.
struct ScannerNeeds {
    TextScanner scanner;
    unsigned processor;  // every ProcessorFeature
    unsigned os;         // every OsState
    bool levelsOnly;     // only for reads whose levels are the samples cut to 255
};

// Best first: the first row whose needs are met runs. A wider scanner goes in
// above the rows it beats; the words scanner needs nothing and comes last.
inline constexpr ScannerNeeds kTextScanners[] = {
    {SCAN_SSSE3_LEVELS, CPU_SSE2 | CPU_SSE3 | CPU_SSSE3, OS_XMM, true},
    {SCAN_SSE2, CPU_SSE2, OS_XMM, false},
    {SCAN_WORDS, 0, 0, false},
};

TextScanner ChooseTextScanner(unsigned processorFeatures, unsigned osStates, bool levelsAreSamples);

}  // namespace machine

#endif
