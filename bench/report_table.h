// The benchmark's tables: throughput per variant and direction beside each
// peer, and the growth of resident memory per operation.
#ifndef K32PNM_BENCH_REPORT_TABLE_H
#define K32PNM_BENCH_REPORT_TABLE_H

#include <vector>

#include "measurement.h"
#include "test_image.h"

namespace bench {

struct MemoryFigure {
    const Measurement* measurement;
    long kib;
};

struct MemoryFigures {
    std::vector<MemoryFigure> operations;
    long nothingKiB;  // the same measuring around an operation that does nothing; -1 if none
};

void PrintThroughputTable(const std::vector<Measurement>& plan, int32_t width, int32_t height,
                          int runs);

// Prints nothing when no figure could be taken (the win32 build).
void PrintMemoryTable(const MemoryFigures& figures, int32_t width, int32_t height);

}  // namespace bench

#endif
