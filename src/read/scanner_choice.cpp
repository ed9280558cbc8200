#include "read/scanner_choice.h"

#include <windows.h>

// Windows says through IsProcessorFeaturePresent whether it has enabled SSE2,
// and with it the saving of the SSE registers: PF_XMMI64_INSTRUCTIONS_AVAILABLE
// is TRUE from XP on where the processor has SSE2, FALSE on NT 4.0 and
// Windows 2000. Windows 95 lacks the function, so it is found at run time and
// the module imports nothing that a Windows lacks; where it is absent the
// answer is no.
unsigned OsSavedStates() {
    HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
    if (kernel == nullptr) return 0;
    FARPROC found = GetProcAddress(kernel, "IsProcessorFeaturePresent");
    if (found == nullptr) return 0;
    auto isPresent = reinterpret_cast<BOOL(WINAPI*)(DWORD)>(reinterpret_cast<void (*)()>(found));
    return isPresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) ? unsigned{machine::OS_XMM} : 0u;
}

machine::TextScanner TextScannerHere(bool levelsAreSamples) {
    return machine::ChooseTextScanner(machine::ProcessorFeatures(machine::ReadCpuid()),
                                      OsSavedStates(), levelsAreSamples);
}
