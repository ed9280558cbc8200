// The libraries a host could use instead of the module, native build only:
// libnetpbm's tuple-row reader and writer for all six variants, and
// stb_image's loader for P5 and P6. Each reads or writes the whole file, the
// file's opening and closing included, and touches each row as the module's
// host does.
#ifndef K32PNM_BENCH_LIBRARY_PEERS_H
#define K32PNM_BENCH_LIBRARY_PEERS_H

#include <string>
#include <vector>

#include "measurement.h"
#include "test_image.h"

namespace bench {

// Before any other call: netpbm wants the program's name.
void StartLibraries(const char* program);

// The libraries' measurements of one variant, read from `input` and, with
// `exports`, written to files named from `outputStem`: none in the win32 build.
void AddLibraryMeasurements(const TestImage& image, const Variant& variant,
                            const std::string& input, const std::string& outputStem,
                            bool exports, std::vector<Measurement>& measurements);

// Whether every library that reads the variant decodes `input` to the image's
// rows, so that each does the module's work; true in the win32 build.
bool LibrariesDecodeTheImage(const TestImage& image, const Variant& variant,
                             const std::string& input);

void StartNetpbm(const char* program);
// With `expect`, every row must also equal the image's.
bool NetpbmRead(const std::string& path, const TestImage* expect = nullptr,
                FormatId format = FMT_PPM);
// The host's rows turned into netpbm's tuples row by row; the text variants
// with `plainformat` set.
bool NetpbmWrite(const TestImage& image, const Variant& variant, const std::string& path);

// The whole image decoded into one block, which stb_image allocates; with
// `expect`, it must equal the image.
bool StbRead(const std::string& path, const TestImage* expect = nullptr,
             FormatId format = FMT_PPM);

}  // namespace bench

#endif
