// A header as long as a raster: the scan of a P5 file whose comment holds as
// many bytes as the raster of another P5 file, timed beside the import of
// that one, so that a long header shows what it costs against its size in
// raster.
#ifndef K32PNM_BENCH_LONG_HEADER_H
#define K32PNM_BENCH_LONG_HEADER_H

#include <cstdint>
#include <string>

#include "module_api.h"

namespace bench {

// Writes both files of `bytes` into `directory`, times the two operations
// interleaved over `runs` runs and prints their medians and ratio; false when
// a file cannot be written or an operation fails.
bool CompareLongHeader(const ModuleApi& api, const std::string& directory, uint32_t bytes,
                       int runs, double runSeconds);

}  // namespace bench

#endif
