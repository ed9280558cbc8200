// k32Comm as the benchmark's host provides it. A measured import or export
// must not fail, so a report is printed for whoever reads the run.
#include <cstdio>
#include <cstring>

#include "hostlib_export.h"

BENCH_HOSTLIB int __cdecl c32SetDLLErrInfo(void*, int code, void*, int unit, int group, int line) {
    std::fprintf(stderr, "module report: code %d, unit %d, group %d, line %d\n", code, unit, group,
                 line);
    return 0;
}

// Nothing is stored in it: every benchmark export passes a record that names
// its variant, so the output-mode setting is never consulted.
BENCH_HOSTLIB int __cdecl k32GetKelvoIniFileName(char* buffer, int size) {
    const char kIni[] = "k32pnm_bench.ini";
    if (buffer == nullptr || size < static_cast<int>(sizeof kIni)) return 0;
    std::memcpy(buffer, kIni, sizeof kIni);
    return static_cast<int>(sizeof kIni) - 1;
}
