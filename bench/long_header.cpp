/*
 * Times a scan of a P5 file that is nearly all header comment beside the import of one that is
 * nearly all raster. Both files are written first, and both operations go into one plan whose
 * first pass sets the repeats. Later passes time the two in turn, so a drift in machine speed
 * falls on both. Medians and ratio are printed once every run has succeeded.
 */
#include "long_header.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "measurement.h"
#include "module_peer.h"
#include "platform.h"
#include "test_image.h"

namespace bench {

namespace {

constexpr int32_t kRasterWidth = 4096;
// The index relies on the order of kVariants: this entry has to pick the functions that read P5,
// the magic of both files below.
const Variant& kBinaryPgm = kVariants[4];

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// GetFileData alone, the record freed as the host frees it.
bool ScanOnly(const ModuleApi& api, const std::string& path) {
    HGLOBAL record = ScannedRecord(api, kBinaryPgm, path);
    if (record == nullptr) return false;
    FreeRecord(record);
    return true;
}

}  // namespace

bool CompareLongHeader(const ModuleApi& api, const std::string& directory, uint32_t bytes,
                       int runs, double runSeconds) {
    const std::string commentPath = (std::filesystem::path(directory) / "out-long-header.pgm").string();
    const std::string rasterPath = (std::filesystem::path(directory) / "out-long-raster.pgm").string();
    // The division drops a partial row: 10000 bytes give 2 rows and a raster of 8192 bytes, while
    // the comment keeps all 10000.
    const int32_t rows = static_cast<int32_t>(bytes / kRasterWidth);
    const std::string comment = "P5\n#" + std::string(bytes, 'c') + "\n1 1 255\n\x01";
    const std::string raster = "P5\n" + std::to_string(kRasterWidth) + " " + std::to_string(rows) +
                               "\n255\n" + std::string(static_cast<size_t>(rows) * kRasterWidth, '\x80');
    if (!WriteFile(commentPath, comment) || !WriteFile(rasterPath, raster)) return false;

    std::vector<Measurement> plan = {
        {&kBinaryPgm, DIRECTION_IMPORT, PEER_MODULE,
         [&api, commentPath] { return ScanOnly(api, commentPath); }, commentPath, {}},
        {&kBinaryPgm, DIRECTION_IMPORT, PEER_MODULE,
         [&api, rasterPath] { return ModuleImport(api, kBinaryPgm, rasterPath); }, rasterPath, {}},
    };
    // Pass -1 records no figure; with runs at 5, passes 0 to 4 then add five to each measurement.
    for (int run = -1; run < runs; ++run) {
        for (Measurement& measurement : plan) {
            if (!(run < 0 ? SetRepeats(measurement, runSeconds) : TimeRun(measurement))) return false;
        }
    }
    const double scan = MedianSeconds(plan[0]);
    const double import = MedianSeconds(plan[1]);
    std::printf("\nLong header, %u bytes (median of %d runs):\n", bytes, runs);
    std::printf("  scan of a P5 header with a comment of that size  %10.3f ms\n", scan * 1e3);
    std::printf("  import of a P5 raster of that size               %10.3f ms\n", import * 1e3);
    std::printf("  scan / import                                    %10.2f\n", scan / import);
    std::error_code error;
    // The error_code overload does not throw, so a file that cannot be removed leaves the result
    // true.
    std::filesystem::remove(commentPath, error);
    std::filesystem::remove(rasterPath, error);
    return true;
}

}  // namespace bench
