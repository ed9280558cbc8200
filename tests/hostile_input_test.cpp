// Files built to hurt: the largest numbers a header can hold, rows too large to
// address, huge comments and runs of blanks, rasters shorter than their header
// says, and pipes in place of files. Each is scanned and, where the scan takes
// it, read: the answer is the expected one with exactly one report when it
// fails, and nothing stays allocated or locked.
#include <string>
#include <vector>

#include "harness/checks.h"
#include "harness/format_names.h"
#include "harness/harness.h"
#include "harness/test_names.h"
#include "hostapi/report.h"

namespace {

constexpr LONG_PTR kRecord = 1;  // the scan returns a record

struct HostileCase {
    std::string name;
    FormatId format;
    std::string file;
    LONG_PTR wantScan;  // kRecord, 0 or -1
    int wantCode;       // of the one report; 0 when the import succeeds
    size_t wantRows;    // delivered before the read ends
    std::vector<BYTE> wantFirstRow;  // empty: not compared
};

std::ostream& operator<<(std::ostream& out, const HostileCase& c) { return out << c.name; }

HostileCase Refused(std::string name, FormatId format, std::string file, LONG_PTR scan, int code) {
    return {std::move(name), format, std::move(file), scan, code, 0, {}};
}

HostileCase Read(std::string name, FormatId format, std::string file, int code, size_t rows,
                 std::vector<BYTE> firstRow = {}) {
    return {std::move(name), format, std::move(file), kRecord, code, rows, std::move(firstRow)};
}

const std::string kMiB = std::string(1 << 20, 'x');

std::vector<HostileCase> HostileCases() {
    return {
        // A row of 256 MiB is allocated, then the raster is found missing.
        Read("P4LargestWidth", FMT_PBM, "P4 2147483647 1\n", ERR_READ, 0),
        Read("P1LargestWidth", FMT_PBM, "P1 2147483647 1\n0 1", ERR_READ, 0),
        Read("P4LargestWidthAndHeight", FMT_PBM, "P4 2147483647 2147483647\n\x01", ERR_READ, 0),
        Read("P5LargestHeight", FMT_PGM, "P5 1 2147483647 255\nabc", ERR_READ, 3, {'a'}),
        Read("P2LargestHeight", FMT_PGM, "P2 2 2147483647 255\n1 2 3 4 5", ERR_READ, 2, {1, 2}),
        Read("P3LargestHeight", FMT_PPM, "P3 1 2147483647 255\n1 2 3", ERR_READ, 1, {1, 2, 3}),

        // Rows whose size does not fit in 32 bits are refused before any allocation.
        Read("P6RowAbove4GiB", FMT_PPM, "P6 1431655766 1 255\n\x01\x02\x03", ERR_MEMORY, 0),
        Read("P3RowAbove4GiB", FMT_PPM, "P3 1431655766 1 255\n1 2 3", ERR_MEMORY, 0),
        Read("P6RowOf4GiBAndSpare", FMT_PPM, "P6 1431655765 1 255\n", ERR_MEMORY, 0),
        Read("P5TwoByteRowAbove4GiB", FMT_PGM, "P5 2147483647 1 65535\n\x01\x02", ERR_MEMORY, 0),
        Read("P6TwoByteRowAbove4GiB", FMT_PPM, "P6 715827883 1 65535\n", ERR_MEMORY, 0),

        Refused("P5MaxValue65536", FMT_PGM, "P5 1 1 65536\n\x01\x02", 0, ERR_FORMAT),
        Refused("P6MaxValue65536", FMT_PPM, "P6 1 1 65536\n\x01\x02\x03\x04\x05\x06", 0, ERR_FORMAT),
        // Text samples have no width to keep to: 65536 is a maximum like any other.
        Read("P3MaxValue65536", FMT_PPM, "P3 1 1 65536\n65536 32768 0\n", 0, 1, {255, 128, 0}),

        Read("P2MegabyteComment", FMT_PGM, "P2\n#" + kMiB + "\n2 1 255\n7 9\n", 0, 1, {7, 9}),
        Read("P5MegabyteComment", FMT_PGM, "P5\n#" + kMiB + "\n2 1 255\n\x07\x09", 0, 1, {7, 9}),
        // Behind the first 2048 bytes each blank is fetched from the file, and the
        // fetch past its end fails.
        Refused("P1SpacesOnly", FMT_PBM, "P1" + std::string(5000, ' '), -1, ERR_READ),
        Read("P4SpacesBeforeWidth", FMT_PBM, "P4" + std::string(5000, ' ') + "8 1\n\x0F", 0, 1,
             {0xF0}),

        Read("P6ShorterThanItsHeader", FMT_PPM, "P6 2 3 255\n" + std::string(9, 'r'), ERR_READ,
             1, {'r', 'r', 'r', 'r', 'r', 'r'}),
        Read("P3ShorterThanItsHeader", FMT_PPM, "P3 2 2 255\n1 2 3 4 5 6 7", ERR_READ, 1,
             {1, 2, 3, 4, 5, 6}),
        Read("P4ShorterThanItsHeader", FMT_PBM, std::string("P4 16 3\n\xFF\x00\xFF", 11), ERR_READ, 1, {0x00, 0xFF}),
        Read("P2ShorterThanItsHeader", FMT_PGM, "P2 3 2 15\n1 2 3 4 ", ERR_READ, 1, {1, 2, 3}),
    };
}

class HostileInput : public BenchTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileInput, EndsCleanly) {
    const HostileCase& c = GetParam();
    TempFile file(c.file);
    HFILE handle = file.OpenRead();
    LONG_PTR scan = Exports(c.format).GetFileData(handle, 0, 0, 0);
    const bool taken = IsScanRecord(scan);
    ASSERT_EQ(taken ? kRecord : scan, c.wantScan) << "the scan answers " << scan;

    LONG read = 0;
    RowCollector collector;
    collector.rowBytes = c.wantFirstRow.size();
    if (taken) {
        HGLOBAL record = reinterpret_cast<HGLOBAL>(scan);
        ExpectNoReport();
        read = ImportRows(c.format, handle, record, collector);
        EXPECT_EQ(LockCount(record), 0) << "the read leaves the record locked";
        FreeScannedRecord(record);
        EXPECT_EQ(read, c.wantCode == 0 ? 1 : 0) << "have " << read;
        EXPECT_EQ(collector.rows.size(), c.wantRows)
            << "have " << collector.rows.size() << " rows, want " << c.wantRows;
        if (!c.wantFirstRow.empty() && !collector.rows.empty()) {
            EXPECT_TRUE(collector.rows[0].bytes == c.wantFirstRow) << "the first row differs";
        }
    }
    if (c.wantCode == 0) {
        ExpectNoReport();
    } else if (taken) {
        ExpectOneReport(c.wantCode, UNIT_READ, 2);
    } else {
        ExpectOneReport(c.wantCode, UNIT_FILEDATA, 1);
    }
    EXPECT_TRUE(inject::LiveAllocations().empty()) << "a block stays allocated";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileInput, testing::ValuesIn(HostileCases()),
                         ByCaseName());

// A pipe has no size to find: every format's scan refuses it as unreadable,
// before it allocates anything.
class PipeInput : public BenchTest, public testing::WithParamInterface<FormatId> {};

TEST_P(PipeInput, ScanReportsAReadFailure) {
    PipeFile pipe(std::string(kBinaryMagics[GetParam()]) + " 1 1 255\n\x01\x02\x03");
    LONG_PTR scan = Exports(GetParam()).GetFileData(pipe.handle(), 0, 0, 0);
    EXPECT_EQ(scan, -1);
    ExpectOneReport(ERR_READ, UNIT_FILEDATA, 1);
    EXPECT_EQ(inject::Count(Api::GlobalAlloc), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, PipeInput, testing::Values(FMT_PBM, FMT_PGM, FMT_PPM),
                         [](const testing::TestParamInfo<FormatId>& info) {
                             return std::string(kFormatNames[info.param]);
                         });

}  // namespace
