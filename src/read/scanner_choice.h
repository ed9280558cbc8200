// The text scanner for the processor and the operating system the module runs
// on, asked anew at each read, so that the module keeps no state between calls.
#ifndef K32PNM_READ_SCANNER_CHOICE_H
#define K32PNM_READ_SCANNER_CHOICE_H

#include "blockscan/machine.h"

// The register sets that the operating system says it saves (machine::OsState).
unsigned OsSavedStates(const machine::Cpuid& cpuid);

machine::TextScanner TextScannerHere(bool levelsAreSamples);
machine::PixelScanner PixelScannerHere();

#endif
