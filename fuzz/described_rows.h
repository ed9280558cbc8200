// The rows a FileData record describes in a file, worked out from the record's
// fields and the file's bytes alone, apart from the module: what the format's
// FileRead must deliver for a record it takes as its own.
#ifndef K32PNM_FUZZ_DESCRIBED_ROWS_H
#define K32PNM_FUZZ_DESCRIBED_ROWS_H

#include <cstdint>
#include <string>
#include <vector>

#include "module/formats.h"

// The record's fields that FileRead goes by.
struct RasterFields {
    int32_t width;
    int32_t height;
    int32_t maxValue;  // PGM and PPM only
    bool text;
    int32_t dataOffset;
};

struct DescribedRows {
    bool complete;  // false: the read fails after `rows`
    std::vector<std::vector<uint8_t>> rows;
};

DescribedRows RowsDescribed(const FormatConstants& format, const RasterFields& fields,
                            const std::string& file);

#endif
