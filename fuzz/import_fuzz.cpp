// Fuzz target: any bytes offered to the three scans and, where a scan accepts
// them, imported completely. Every delivered byte is touched so that the
// sanitizers see uninitialised or out-of-bounds rows; the host's contract is
// checked on every input: one report per failure, none per success, nothing
// left allocated or locked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/harness.h"

namespace {

volatile uint8_t sink;

// The ReadContext comes first: the module passes its address back with every row.
struct Toucher {
    ReadContext context{1};
    const FormatConstants* format;
};

LONG WINAPI TouchRow(ReadContext* context, LONG, LONG, LONG width, LONG, LineBufferRef* line,
                     LONG, LONG, LONG) {
    const Toucher* toucher = reinterpret_cast<const Toucher*>(context);
    uint64_t bytes = HostRowBytes(*toucher->format, width);
    uint8_t sum = 0;
    for (uint64_t i = 0; i < bytes; ++i) sum = static_cast<uint8_t>(sum + line->row[i]);
    sink = sum;
    return 1;
}

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "contract broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TempFile file(std::string(reinterpret_cast<const char*>(data), size));
    HFILE handle = file.OpenRead();
    for (const FormatConstants& format : kFormats) {
        HostDoubles_Reset();
        inject::Reset();
        LONG_PTR scan = Exports(format.id).GetFileData(handle, 0, 0, 0);
        if (scan == 0 || scan == -1) {
            Require(Reports().size() == 1, "a refused scan reports once");
            Require(inject::LiveAllocations().empty(), "a refused scan frees what it allocated");
            continue;
        }
        Require(Reports().empty(), "an accepted scan reports nothing");
        HGLOBAL record = reinterpret_cast<HGLOBAL>(scan);
        Require(LockCount(record) == 0, "the scanned record is unlocked");
        Toucher toucher{{1}, &format};
        LONG result = Exports(format.id).FileRead(handle, 0, record, &toucher.context, TouchRow, 0);
        Require(result == 1 ? Reports().empty() : Reports().size() == 1,
                "a read reports once when it fails and never when it succeeds");
        Require(LockCount(record) == 0, "the read unlocks the record");
        std::vector<HGLOBAL> live = inject::LiveAllocations();
        Require(live.size() == 1 && live[0] == record, "the read frees its row buffer");
        HPALETTE palette = reinterpret_cast<HPALETTE>(
            static_cast<UINT_PTR>(static_cast<uint32_t>(RecordField32(record, 612))));
        if (palette != nullptr) DeleteObject(palette);
        FreeHostRecord(record);
    }
    return 0;
}
