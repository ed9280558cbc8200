#include "read/scanner_choice.h"

#include <windows.h>

// Windows says through IsProcessorFeaturePresent whether it has enabled SSE2,
// and with it the saving of the SSE registers: PF_XMMI64_INSTRUCTIONS_AVAILABLE
// is TRUE from XP on where the processor has SSE2, FALSE on NT 4.0 and
// Windows 2000. Windows 95 lacks the function, so it is found at run time and
// the module imports nothing that a Windows lacks; where it is absent the
// answer is no.
// The wider registers come from XCR0 besides, which only a system that saves
// them sets, and only where the SSE registers are saved too.
unsigned OsSavedStates(const machine::Cpuid& cpuid) {
    HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
    if (kernel == nullptr) return 0;
    FARPROC found = GetProcAddress(kernel, "IsProcessorFeaturePresent");
    if (found == nullptr) return 0;
    auto isPresent = reinterpret_cast<BOOL(WINAPI*)(DWORD)>(reinterpret_cast<void (*)()>(found));
    if (!isPresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE)) return 0;
    return machine::OS_XMM | machine::OsStatesOfXcr0(machine::ReadXcr0(cpuid));
}

machine::TextScanner TextScannerHere(bool levelsAreSamples) {
    const machine::Cpuid cpuid = machine::ReadCpuid();
    return machine::ChooseTextScanner(machine::ProcessorFeatures(cpuid), OsSavedStates(cpuid),
                                      levelsAreSamples);
}

machine::PixelScanner PixelScannerHere() {
    const machine::Cpuid cpuid = machine::ReadCpuid();
    return machine::ChoosePixelScanner(machine::ProcessorFeatures(cpuid), OsSavedStates(cpuid));
}
