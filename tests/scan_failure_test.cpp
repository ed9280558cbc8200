// Failures of the calls the scan makes: each gives -1 with exactly one report,
// and no record, palette description or other block stays behind.
#include <string>
#include <vector>

#include "harness/harness.h"
#include "host/report.h"

namespace {

const std::string kPbm = "P1 2 1\n01";
const std::string kPgmPaletted = "P2 1 1 15\n0\n";
const std::string kPgmGray = "P5 1 1 255\n\x80";
const std::string kPpm = "P6 1 1 255\n\x01\x02\x03";
// Bytes 2048 on are fetched in blocks of 16384; the numbers are in the second.
const std::string kLongPbm = "P1" + std::string(2046 + 16384, ' ') + "2 1\n01";

enum Injection { FAIL, SHORT };

struct FailureCase {
    std::string name;
    FormatId format;
    std::string file;
    Api api;
    int nth;
    Injection injection;
    int wantCode;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

const std::vector<FailureCase> kFailureCases = {
    {"PbmRecordAllocation", FMT_PBM, kPbm, Api::GlobalAlloc, 1, FAIL, ERR_MEMORY},
    {"PbmRecordLock", FMT_PBM, kPbm, Api::GlobalLock, 1, FAIL, ERR_MEMORY},
    {"PbmPaletteBlock", FMT_PBM, kPbm, Api::GlobalAlloc, 2, FAIL, ERR_MEMORY},
    {"PbmPalette", FMT_PBM, kPbm, Api::CreatePalette, 1, FAIL, ERR_MEMORY},
    {"PbmWindowRead", FMT_PBM, kPbm, Api::Lread, 1, FAIL, ERR_READ},
    {"PbmWindowReadShort", FMT_PBM, kPbm, Api::Lread, 1, SHORT, ERR_READ},
    {"PbmFileSize", FMT_PBM, kPbm, Api::Llseek, 1, FAIL, ERR_READ},
    {"PbmFirstBlockBehindWindow", FMT_PBM, kLongPbm, Api::Lread, 2, FAIL, ERR_READ},
    {"PbmSecondBlockBehindWindow", FMT_PBM, kLongPbm, Api::Lread, 3, FAIL, ERR_READ},
    {"PgmRecordAllocation", FMT_PGM, kPgmPaletted, Api::GlobalAlloc, 1, FAIL, ERR_MEMORY},
    {"PgmPalette", FMT_PGM, kPgmPaletted, Api::CreatePalette, 1, FAIL, ERR_MEMORY},
    {"PgmWindowRead", FMT_PGM, kPgmPaletted, Api::Lread, 1, FAIL, ERR_READ},
    {"PgmGrayRecordAllocation", FMT_PGM, kPgmGray, Api::GlobalAlloc, 1, FAIL, ERR_MEMORY},
    {"PgmGrayWindowRead", FMT_PGM, kPgmGray, Api::Lread, 1, SHORT, ERR_READ},
    {"PpmRecordAllocation", FMT_PPM, kPpm, Api::GlobalAlloc, 1, FAIL, ERR_MEMORY},
    {"PpmWindowRead", FMT_PPM, kPpm, Api::Lread, 1, FAIL, ERR_READ},
};

class ScanFailure : public BenchTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ScanFailure, ReportsOnceAndLeavesNothing) {
    const FailureCase& c = GetParam();
    TempFile file(c.file);
    HFILE handle = file.OpenRead();
    if (c.injection == FAIL)
        inject::FailCall(c.api, c.nth);
    else
        inject::ShortCall(c.api, c.nth, 1);
    LONG_PTR result = Exports(c.format).GetFileData(handle, 0, 0, 0);

    EXPECT_EQ(result, -1) << "have " << result << ", want -1";
    std::vector<Report> reports = Reports();
    ASSERT_EQ(reports.size(), 1u) << "have " << reports.size() << " reports, want 1";
    EXPECT_EQ(reports[0].code, c.wantCode) << "have " << reports[0].code << ", want " << c.wantCode;
    EXPECT_EQ(reports[0].unit, UNIT_FILEDATA);
    EXPECT_EQ(reports[0].group, 1);
    EXPECT_TRUE(inject::LiveAllocations().empty()) << "a failed scan leaves a block behind";
}

INSTANTIATE_TEST_SUITE_P(Calls, ScanFailure, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return info.param.name;
                         });

struct CallCounts {
    std::string name;
    FormatId format;
    std::string file;
    int allocations;
    int palettes;
    int reads;
};

class ScanCalls : public BenchTest {};

// The injection cases above reach every call the scan makes on these files.
TEST_F(ScanCalls, AreTheOnesInjected) {
    const CallCounts counts[] = {
        {"pbm", FMT_PBM, kPbm, 2, 1, 1},          {"paletted pgm", FMT_PGM, kPgmPaletted, 1, 1, 1},
        {"gray pgm", FMT_PGM, kPgmGray, 1, 0, 1}, {"ppm", FMT_PPM, kPpm, 1, 0, 1},
        {"long pbm", FMT_PBM, kLongPbm, 2, 1, 3},
    };
    for (const CallCounts& c : counts) {
        SCOPED_TRACE(c.name);
        HostDoubles_Reset();
        inject::Reset();
        TempFile file(c.file);
        LONG_PTR result = Exports(c.format).GetFileData(file.OpenRead(), 0, 0, 0);
        ASSERT_NE(result, 0);
        ASSERT_NE(result, -1);
        EXPECT_EQ(inject::Count(Api::GlobalAlloc), c.allocations);
        EXPECT_EQ(inject::Count(Api::CreatePalette), c.palettes);
        EXPECT_EQ(inject::Count(Api::Lread), c.reads);
        HGLOBAL record = reinterpret_cast<HGLOBAL>(result);
        FreeScannedRecord(record);
    }
}

}  // namespace
