// The benchmark's input files, written once per run by the benchmark itself:
// the header and raster bytes that the module's FileWrite must also produce,
// so that an export can be checked byte for byte against them. The noise
// image's P1 file has netpbm's layout instead, pixels without blanks, which
// the module reads but does not write.
#ifndef K32PNM_BENCH_VARIANT_FILES_H
#define K32PNM_BENCH_VARIANT_FILES_H

#include <string>

#include "test_image.h"

namespace bench {

// False when the file cannot be written.
bool WriteVariantFile(const TestImage& image, const Variant& variant, const std::string& path);

// Whether two files hold the same bytes.
bool SameFileBytes(const std::string& path, const std::string& other);

}  // namespace bench

#endif
