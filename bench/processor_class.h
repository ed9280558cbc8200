// The scanners the module runs in the benchmark: this machine's own choice, or
// one named on the command line (`--scanner avx2`). The module chooses by
// cpuid when it reads (pnm/machine.h), so the benchmark has it choose a named
// scanner by answering its cpuid as a processor of that scanner's class
// would: the answers of this processor less the class's missing features.
// The module is the one that ships, and it runs its own choice unchanged.
#ifndef K32PNM_BENCH_PROCESSOR_CLASS_H
#define K32PNM_BENCH_PROCESSOR_CLASS_H

#include <cstdint>
#include <string>

#include "pnm/machine.h"

namespace bench {

struct ProcessorClass {
    const char* name;              // of the levels scanner it gets
    machine::TextScanner levels;
    const char* lacking;           // said in the table's first lines
    // The cpuid bits that its answers clear.
    uint32_t leaf1Ecx, leaf1Edx, leaf7Ebx, leaf7Ecx, leaf7Edx;
};

// Null for a name that no class has.
const ProcessorClass* ClassNamed(const std::string& name);

// "avx512", "avx2", ...: the names that ClassNamed knows, for the usage text.
std::string ClassNames();

// Clears the class's bits from an answer of cpuid leaf `leaf`, in EAX, EBX,
// ECX and EDX order.
void AnswerAs(const ProcessorClass& processor, uint32_t leaf, uint32_t registers[4]);

// From now on every cpuid of this process, the module's among them, is
// answered as the class's processor answers (cpuid_mask_native.cpp,
// cpuid_mask_win32.cpp). False, with the reason in `error`, where the system
// cannot make cpuid trap (Linux's ARCH_SET_CPUID, a processor with cpuid
// faulting) or the benchmark does not run on Linux.
bool AnswerCpuidAs(const ProcessorClass& processor, std::string& error);

// How often cpuid has been answered that way.
unsigned long MaskedCpuidAnswers();

// Which scanner each text variant runs, as the module chooses on this
// machine; the table's first lines.
void PrintScanners(const ProcessorClass* chosen);

}  // namespace bench

#endif
