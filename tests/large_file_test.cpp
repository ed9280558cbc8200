// Files of 2 GiB and more, sparse so that their raster costs no disk: the scan
// gives the record that a file with the same header and less raster gives,
// and the readers its rows, whichever way _llseek answers past its LONG.
#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "harness/checks.h"
#include "harness/harness.h"
#include "harness/images.h"
#include "harness/record_offsets.h"
#include "harness/test_names.h"

namespace {

constexpr uint64_t kGiB = uint64_t{1} << 30;

struct LargeFile {
    std::string name;
    FormatId format;
    std::string start;  // zeros behind it up to `size`
    uint64_t size;
    Rows wantRows;  // none: the raster is not read
};

std::ostream& operator<<(std::ostream& out, const LargeFile& file) { return out << file.name; }

const std::string kP5Photograph = "P5\n50000 50000\n255\n";
const std::string kP2TwoSamples = "P2\n2 1\n255\n10 20\n";

// Sizes about 2^31 and 2^32, where _llseek's LONG turns negative, where it is
// HFILE_ERROR on Windows and where Wine's low 32 bits fall inside the header.
const LargeFile kLargeFiles[] = {
    {"P5 of 2 GiB", FMT_PGM, kP5Photograph, 2 * kGiB, {}},
    {"P5 of 3.5 GiB", FMT_PGM, kP5Photograph, 3 * kGiB + kGiB / 2, {}},
    {"P5 of 4 GiB less 1", FMT_PGM, kP5Photograph, 4 * kGiB - 1, {}},
    {"P5 of 4 GiB", FMT_PGM, kP5Photograph, 4 * kGiB, {}},
    {"P5 of 4 GiB and 1000", FMT_PGM, kP5Photograph, 4 * kGiB + 1000, {}},
    {"P2 of 2 GiB", FMT_PGM, kP2TwoSamples, 2 * kGiB, {{10, 20}}},
    {"P2 of 4 GiB and 1", FMT_PGM, kP2TwoSamples, 4 * kGiB + 1, {{10, 20}}},
    {"P2 of 4 GiB and 9", FMT_PGM, kP2TwoSamples, 4 * kGiB + 9, {{10, 20}}},
    {"P5 with CR LF of 4 GiB and 5", FMT_PGM, "P5\r\n2 1\r\n255\r\n\x01\x02", 4 * kGiB + 5, {{1, 2}}},
    {"P1 with a comment of 4 GiB and 3", FMT_PBM, "P1\n# c\n3 2\n010\n101\n", 4 * kGiB + 3,
     {{0xA0}, {0x40}}},
    {"P6 of 5 GiB", FMT_PPM, "P6 1 1 255\n\x01\x02\x03", 5 * kGiB, {{1, 2, 3}}},
};

// The record's bytes, its palette handle, which each scan makes anew, cleared.
std::vector<BYTE> ScannedRecord(FormatId format, HFILE file) {
    const LONG_PTR scan = Exports(format).GetFileData(file, 0, 0, 0);
    if (!IsScanRecord(scan)) {
        ADD_FAILURE() << "the scan gives " << scan;
        return {};
    }
    std::vector<BYTE> bytes = RecordBytes(reinterpret_cast<HGLOBAL>(scan));
    std::fill_n(bytes.begin() + offsets::kPaletteAt, 4, BYTE{0});
    FreeScannedRecord(reinterpret_cast<HGLOBAL>(scan));
    return bytes;
}

class LargeFiles
    : public BenchTest,
      public testing::WithParamInterface<std::tuple<LargeFile, inject::SeekAnswer>> {};

TEST_P(LargeFiles, AreReadAsTheSameHeaderWithLessRaster) {
    const auto& [c, seeks] = GetParam();
    TempFile small(c.start);
    const std::vector<BYTE> want = ScannedRecord(c.format, small.OpenRead());
    TempFile large(c.start);
    if (!large.Extend(c.size)) GTEST_SKIP() << "the file system refuses " << c.size << " bytes";
    HostDoubles_Reset();
    inject::Reset();
    inject::AnswerSeeks(seeks);
    EXPECT_TRUE(ScannedRecord(c.format, large.OpenRead()) == want) << "the records differ";
    ExpectNoReport();
    if (c.wantRows.empty()) return;

    const ImportResult import = ImportFile(c.format, large.OpenRead());
    EXPECT_EQ(import.read, 1);
    ExpectNoReport();
    ASSERT_EQ(import.rows.size(), c.wantRows.size());
    for (size_t i = 0; i < c.wantRows.size(); ++i) {
        EXPECT_EQ(import.rows[i].bytes, c.wantRows[i])
            << "row " << i << ": have \"" << Shown(import.rows[i].bytes) << "\", want \""
            << Shown(c.wantRows[i]) << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LargeFiles,
    testing::Combine(testing::ValuesIn(kLargeFiles),
                     testing::Values(inject::SeekAnswer::WINE, inject::SeekAnswer::WINDOWS)),
    [](const testing::TestParamInfo<std::tuple<LargeFile, inject::SeekAnswer>>& info) {
        const bool wine = std::get<1>(info.param) == inject::SeekAnswer::WINE;
        return TestName(std::get<0>(info.param).name + (wine ? " Wine's seek" : " Windows' seek"));
    });

}  // namespace
