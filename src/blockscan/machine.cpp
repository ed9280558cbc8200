/*
 * Chooses the text and pixel scanners that this processor and operating system can run. ReadCpuid
 * and ReadXcr0 fetch the raw registers; OsStatesOfXcr0 and ProcessorFeatures reduce them to flags,
 * and the two Choose functions hold those flags against tables of needs. Only the two Read
 * functions touch the hardware, so the rest gives the same answer for the same arguments on any
 * machine.
 */
#include "blockscan/machine.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace machine {

// <cpuid.h> first tests the EFLAGS ID bit, which a processor without cpuid
// cannot set.
Cpuid ReadCpuid() {
    Cpuid cpuid{0, 0, 0, 0, 0, 0};
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // All fields are still zero here, which later reads as a processor without any feature.
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return cpuid;
    const unsigned highest = eax;
    cpuid.vendor = ebx;
    if (highest >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
        cpuid.leaf1Eax = eax;
        cpuid.leaf1Ecx = ecx;
        cpuid.leaf1Edx = edx;
    }
    // __cpuid_count does not check the highest leaf itself, and some processors answer a leaf
    // beyond it with another leaf's data, which would pass for features.
    if (highest >= 7) {
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        cpuid.leaf7Ebx = ebx;
        cpuid.leaf7Ecx = ecx;
    }
#endif
    return cpuid;
}

uint64_t ReadXcr0(const Cpuid& cpuid) {
    constexpr uint32_t kEcxOsxsave = 1u << 27;
    // Without this bit xgetbv is an invalid instruction and would end the program.
    if ((cpuid.leaf1Ecx & kEcxOsxsave) == 0) return 0;
#if defined(__i386__) || defined(__x86_64__)
    uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return static_cast<uint64_t>(high) << 32 | low;
#else
    return 0;
#endif
}

unsigned OsStatesOfXcr0(uint64_t xcr0) {
    constexpr uint64_t kAvxState = 0x6;      // SSE and the upper halves
    constexpr uint64_t kAvx512State = 0xE0;  // opmask, upper ZMM halves, ZMM16 to 31
    unsigned states = 0;
    // Every bit of a state must be set, and ZMM counts only on top of YMM: 0x7 gives OS_YMM, 0xE7
    // gives both, 0xE0 neither.
    if ((xcr0 & kAvxState) == kAvxState) {
        states |= OS_YMM;
        if ((xcr0 & kAvx512State) == kAvx512State) states |= OS_ZMM;
    }
    return states;
}

namespace {

// The family as cpuid leaf 1 gives it: the base family, plus the extended
// family where the base is 0Fh.
unsigned Family(uint32_t leaf1Eax) {
    const unsigned base = leaf1Eax >> 8 & 0xF;
    // For 0x00A20F10 the base is 0xF and the extended family 0x0A, together 0x19.
    return base == 0xF ? base + (leaf1Eax >> 20 & 0xFF) : base;
}

constexpr uint32_t kVendorIntel = 0x756E6547;  // "Genu"
constexpr uint32_t kVendorAmd = 0x68747541;    // "Auth"

}  // namespace

unsigned ProcessorFeatures(const Cpuid& cpuid) {
    constexpr uint32_t kEdxSse2 = 1u << 26;
    constexpr uint32_t kEcxSse3 = 1u << 0;
    constexpr uint32_t kEcxSsse3 = 1u << 9;
    unsigned features = 0;
    if ((cpuid.leaf1Edx & kEdxSse2) != 0) features |= CPU_SSE2;
    if ((cpuid.leaf1Ecx & kEcxSse3) != 0) features |= CPU_SSE3;
    if ((cpuid.leaf1Ecx & kEcxSsse3) != 0) features |= CPU_SSSE3;
    struct Bit {
        uint32_t cpuidBits;
        uint32_t bit;
        unsigned feature;
    };
    const Bit bits[] = {
        {cpuid.leaf1Ecx, 1u << 19, CPU_SSE41},    {cpuid.leaf1Ecx, 1u << 20, CPU_SSE42},
        {cpuid.leaf1Ecx, 1u << 23, CPU_POPCNT},   {cpuid.leaf1Ecx, 1u << 28, CPU_AVX},
        {cpuid.leaf7Ebx, 1u << 5, CPU_AVX2},      {cpuid.leaf7Ebx, 1u << 16, CPU_AVX512F},
        {cpuid.leaf7Ebx, 1u << 30, CPU_AVX512BW}, {cpuid.leaf7Ecx, 1u << 6, CPU_AVX512VBMI2},
        {cpuid.leaf7Ebx, 1u << 8, CPU_BMI2},      {cpuid.leaf7Ebx, 1u << 31, CPU_AVX512VL},
        {cpuid.leaf7Ecx, 1u << 1, CPU_AVX512VBMI},
    };
    for (const Bit& bit : bits) {
        if ((bit.cpuidBits & bit.bit) != 0) features |= bit.feature;
    }
    // AMD processors before family 19h have pext but run it slowly in microcode, so having BMI2
    // and having a fast pext are separate flags.
    const bool fastPext = cpuid.vendor == kVendorIntel ||
                          (cpuid.vendor == kVendorAmd && Family(cpuid.leaf1Eax) >= 0x19);
    if ((features & CPU_BMI2) != 0 && fastPext) features |= CPU_FAST_PEXT;
    return features;
}

TextScanner ChooseTextScanner(unsigned processorFeatures, unsigned osStates, bool levelsAreSamples) {
    // The first row whose needs are all met wins, so the table's order is the order of preference.
    // SCAN_WORDS is the answer when no row fits.
    for (const ScannerNeeds& row : kTextScanners) {
        if ((row.processor & ~processorFeatures) == 0 && (row.os & ~osStates) == 0 &&
            (!row.levelsOnly || levelsAreSamples))
            return row.scanner;
    }
    return SCAN_WORDS;
}

PixelScanner ChoosePixelScanner(unsigned processorFeatures, unsigned osStates) {
    for (const PixelScannerNeeds& row : kPixelScanners) {
        if ((row.processor & ~processorFeatures) == 0 && (row.os & ~osStates) == 0)
            return row.scanner;
    }
    return PIXELS_WORDS;
}

}  // namespace machine
