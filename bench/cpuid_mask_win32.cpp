// cpuid answered by the benchmark under Wine: a Win32 program there is a Linux
// process, so Linux's ARCH_SET_CPUID (a system call by int 0x80) makes every
// cpuid of the thread trap where the processor has cpuid faulting; Wine turns
// the trap into an exception, which a vectored handler answers with the
// trapping turned off for the one instruction. On Windows itself there is no
// such call, and the benchmark says so.
#include <windows.h>

#include "processor_class.h"

namespace bench {

namespace {

const ProcessorClass* answeringAs = nullptr;
KeptAnswers kept;
volatile unsigned long answers = 0;

bool TrapCpuid(bool trap) {
    constexpr long kLinuxArchPrctl = 384;  // i386
    constexpr long kArchSetCpuid = 0x1012;
    long result;
    __asm__ volatile("int $0x80"
                     : "=a"(result)
                     : "a"(kLinuxArchPrctl), "b"(kArchSetCpuid), "c"(trap ? 0 : 1)
                     : "memory");
    return result == 0;
}

LONG WINAPI AnswerCpuid(EXCEPTION_POINTERS* exception) {
    CONTEXT* registers = exception->ContextRecord;
    const auto* instruction = reinterpret_cast<const unsigned char*>(registers->Eip);
    if (instruction[0] != 0x0F || instruction[1] != 0xA2) return EXCEPTION_CONTINUE_SEARCH;
    const uint32_t leaf = registers->Eax;
    uint32_t answer[4];
    AnswerTrapped(*answeringAs, kept, leaf, registers->Ecx, answer, TrapCpuid);
    registers->Eax = answer[0];
    registers->Ebx = answer[1];
    registers->Ecx = answer[2];
    registers->Edx = answer[3];
    registers->Eip += 2;
    answers = answers + 1;
    return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

bool AnswerCpuidAs(const ProcessorClass& processor, std::string& error) {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr) {
        error = "cpuid is answered under Wine only, by a Linux system call";
        return false;
    }
    answeringAs = &processor;
    kept = KeepAnswers(processor);
    void* handler = AddVectoredExceptionHandler(1, AnswerCpuid);
    if (handler == nullptr || !TrapCpuid(true)) {
        error = "this system cannot make cpuid trap (ARCH_SET_CPUID), so it cannot answer it";
        if (handler != nullptr) RemoveVectoredExceptionHandler(handler);
        return false;
    }
    return true;
}

unsigned long MaskedCpuidAnswers() { return answers; }

}  // namespace bench
