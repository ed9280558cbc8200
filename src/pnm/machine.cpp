#include "pnm/machine.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace machine {

// <cpuid.h> first tests the EFLAGS ID bit, which a processor without cpuid
// cannot set.
Cpuid ReadCpuid() {
    Cpuid cpuid{0, 0};
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) cpuid = Cpuid{ecx, edx};
#endif
    return cpuid;
}

unsigned ProcessorFeatures(const Cpuid& cpuid) {
    constexpr uint32_t kEdxSse2 = 1u << 26;
    constexpr uint32_t kEcxSse3 = 1u << 0;
    constexpr uint32_t kEcxSsse3 = 1u << 9;
    unsigned features = 0;
    if ((cpuid.leaf1Edx & kEdxSse2) != 0) features |= CPU_SSE2;
    if ((cpuid.leaf1Ecx & kEcxSse3) != 0) features |= CPU_SSE3;
    if ((cpuid.leaf1Ecx & kEcxSsse3) != 0) features |= CPU_SSSE3;
    return features;
}

TextScanner ChooseTextScanner(unsigned processorFeatures, unsigned osStates, bool levelsAreSamples) {
    for (const ScannerNeeds& row : kTextScanners) {
        if ((row.processor & ~processorFeatures) == 0 && (row.os & ~osStates) == 0 &&
            (!row.levelsOnly || levelsAreSamples))
            return row.scanner;
    }
    return SCAN_WORDS;
}

}  // namespace machine
