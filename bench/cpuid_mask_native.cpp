// cpuid answered by the benchmark, natively: Linux's ARCH_SET_CPUID makes
// every cpuid of the thread, and of the threads it starts, trap as SIGSEGV
// where the processor has cpuid faulting; the handler answers with the
// trapping turned off for the one instruction.
#include <asm/prctl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstring>

#include "processor_class.h"

namespace bench {

namespace {

const ProcessorClass* answeringAs = nullptr;
KeptAnswers kept;
struct sigaction before;
volatile unsigned long answers = 0;

bool TrapCpuid(bool trap) { return syscall(SYS_arch_prctl, ARCH_SET_CPUID, trap ? 0 : 1) == 0; }

#if defined(__x86_64__)
void AnswerCpuid(int, siginfo_t*, void* context) {
    greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    const auto* instruction = reinterpret_cast<const unsigned char*>(registers[REG_RIP]);
    if (instruction[0] != 0x0F || instruction[1] != 0xA2) {
        // Not ours: the instruction faults again, into the handler before.
        sigaction(SIGSEGV, &before, nullptr);
        return;
    }
    const uint32_t leaf = static_cast<uint32_t>(registers[REG_RAX]);
    const uint32_t subleaf = static_cast<uint32_t>(registers[REG_RCX]);
    uint32_t answer[4];
    AnswerTrapped(*answeringAs, kept, leaf, subleaf, answer, TrapCpuid);
    registers[REG_RAX] = answer[0];
    registers[REG_RBX] = answer[1];
    registers[REG_RCX] = answer[2];
    registers[REG_RDX] = answer[3];
    registers[REG_RIP] += 2;
    answers = answers + 1;
}
#endif

}  // namespace

bool AnswerCpuidAs(const ProcessorClass& processor, std::string& error) {
#if defined(__x86_64__)
    answeringAs = &processor;
    kept = KeepAnswers(processor);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = AnswerCpuid;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGSEGV, &action, &before) != 0 || !TrapCpuid(true)) {
        error = "this system cannot make cpuid trap (ARCH_SET_CPUID), so it cannot answer it";
        sigaction(SIGSEGV, &before, nullptr);
        return false;
    }
    return true;
#else
    static_cast<void>(processor);
    error = "cpuid is answered on x86-64 only";
    return false;
#endif
}

unsigned long MaskedCpuidAnswers() { return answers; }

}  // namespace bench
