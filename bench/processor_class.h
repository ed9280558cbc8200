// The scanners the module runs in the benchmark: this machine's own choice, or
// one named on the command line (`--scanner avx2`). The module chooses by
// cpuid when it reads (blockscan/machine.h), so the benchmark has it choose a named
// scanner by answering its cpuid as a processor of that scanner's class
// would: the answers of this processor less the class's missing features.
// The module is the one that ships, and it runs its own choice unchanged.
#ifndef K32PNM_BENCH_PROCESSOR_CLASS_H
#define K32PNM_BENCH_PROCESSOR_CLASS_H

#include <cpuid.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "blockscan/machine.h"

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

// The answers that the module asks for at every read (leaves 0 and 1, and
// leaf 7's subleaf 0), read once before cpuid traps: answering them needs no
// system call, which under a hypervisor costs as much as a small import's
// scan. Any other leaf is answered by cpuid itself with the trap turned off.
struct KeptAnswers {
    uint32_t leaf0[4], leaf1[4], leaf7[4];
};

inline void RunCpuid(uint32_t leaf, uint32_t subleaf, uint32_t answer[4]) {
    __cpuid_count(leaf, subleaf, answer[0], answer[1], answer[2], answer[3]);
}

inline KeptAnswers KeepAnswers(const ProcessorClass& processor) {
    KeptAnswers kept{};
    RunCpuid(0, 0, kept.leaf0);
    RunCpuid(1, 0, kept.leaf1);
    if (kept.leaf0[0] >= 7) RunCpuid(7, 0, kept.leaf7);
    AnswerAs(processor, 1, kept.leaf1);
    AnswerAs(processor, 7, kept.leaf7);
    return kept;
}

// The kept answer for a leaf and subleaf, or null where there is none.
inline const uint32_t* KeptAnswer(const KeptAnswers& kept, uint32_t leaf, uint32_t subleaf) {
    if (leaf == 0) return kept.leaf0;
    if (leaf == 1) return kept.leaf1;
    if (leaf == 7 && subleaf == 0 && kept.leaf0[0] >= 7) return kept.leaf7;
    return nullptr;
}

// The answer to a cpuid that trapped: the kept one, or cpuid's own with
// `trap(false)` for the one instruction, less the class's features.
template <typename Trap>
void AnswerTrapped(const ProcessorClass& processor, const KeptAnswers& kept, uint32_t leaf,
                   uint32_t subleaf, uint32_t answer[4], Trap trap) {
    if (const uint32_t* known = KeptAnswer(kept, leaf, subleaf)) {
        std::memcpy(answer, known, 4 * sizeof answer[0]);
        return;
    }
    trap(false);
    RunCpuid(leaf, subleaf, answer);
    trap(true);
    AnswerAs(processor, leaf, answer);
}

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
