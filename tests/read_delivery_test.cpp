// FileRead as the host sees it: the entry checks, the PutLineProc calls with
// their flags, the stop values and the row buffer. Failures of the readers'
// calls are in the failure sweep.
#include <string>
#include <vector>

#include "harness/checks.h"
#include "harness/format_names.h"
#include "harness/harness.h"
#include "harness/record_offsets.h"
#include "harness/test_names.h"
#include "hostapi/report.h"

namespace {

using namespace offsets;

// A file scanned by its format; the scan's calls and reports are cleared, so
// that what follows counts the import alone.
class Scanned {
public:
    Scanned(FormatId format, const std::string& bytes) : format_(format), file_(bytes) {
        handle_ = file_.OpenRead();
        LONG_PTR result = Exports(format).GetFileData(handle_, 0, 0, 0);
        EXPECT_TRUE(IsScanRecord(result)) << "the scan refuses the file";
        record_ = result != -1 ? reinterpret_cast<HGLOBAL>(result) : nullptr;
        HostDoubles_Reset();
        inject::Reset();
    }
    ~Scanned() {
        if (record_ == nullptr) return;
        FreeScannedRecord(record_);
    }
    Scanned(const Scanned&) = delete;
    Scanned& operator=(const Scanned&) = delete;

    HGLOBAL record() const { return record_; }
    LONG Import(RowCollector& collector, FormatId reader) {
        return ImportRows(reader, handle_, record_, collector);
    }
    LONG Import(RowCollector& collector) { return Import(collector, format_); }

private:
    FormatId format_;
    TempFile file_;
    HFILE handle_;
    HGLOBAL record_;
};

// A raster of `height` rows, two pixels wide, in each of the six variants.
std::string TwoPixelFile(FormatId format, bool text, int height) {
    static const char* const kTextRow[] = {"01\n", "1 2\n", "1 2 3 4 5 6\n"};
    static const char* const kBinaryRow[] = {"\x40", "\x01\x02", "\x01\x02\x03\x04\x05\x06"};
    static const char* const kMaxValue[] = {"", " 255", " 255"};
    std::string file = std::string(text ? kTextMagics[format] : kBinaryMagics[format]) + " 2 " +
                       std::to_string(height) + kMaxValue[format] + "\n";
    for (int row = 0; row < height; ++row) file += text ? kTextRow[format] : kBinaryRow[format];
    return file;
}

class Delivery : public BenchTest {};

// A variant and a height of the two-pixel file.
struct FlagsCase {
    FormatId format;
    bool text;
    int height;
};

std::ostream& operator<<(std::ostream& out, const FlagsCase& c) {
    return out << TwoPixelFile(c.format, c.text, c.height);
}

std::vector<FlagsCase> FlagsCases() {
    std::vector<FlagsCase> cases;
    for (FormatId format : {FMT_PBM, FMT_PGM, FMT_PPM}) {
        for (bool text : {true, false}) {
            for (int height = 1; height <= 3; ++height) cases.push_back({format, text, height});
        }
    }
    return cases;
}

class RowFlags : public BenchTest, public testing::WithParamInterface<FlagsCase> {};

TEST_P(RowFlags, MarkTheFirstAndTheLastRow) {
    const FlagsCase& c = GetParam();
    const std::vector<std::vector<LONG>> kFlags = {{7}, {5, 3}, {5, 1, 3}};
    Scanned scanned(c.format, TwoPixelFile(c.format, c.text, c.height));
    RowCollector collector;
    int locksDuringRows = -1;
    collector.answer = [&](LONG) {
        locksDuringRows = LockCount(scanned.record());
        return 1;
    };
    EXPECT_EQ(scanned.Import(collector), 1);
    EXPECT_EQ(locksDuringRows, 1) << "the record stays locked while rows are delivered";
    EXPECT_EQ(LockCount(scanned.record()), 0);
    ExpectNoReport();
    const std::vector<LONG>& want = kFlags[c.height - 1];
    ASSERT_EQ(collector.rows.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const DeliveredRow& row = collector.rows[i];
        EXPECT_EQ(row.flags, want[i]) << "row " << i << ": have flags " << row.flags << ", want "
                                      << want[i];
        EXPECT_EQ(row.row, static_cast<LONG>(i));
        EXPECT_EQ(row.width, 2);
        EXPECT_EQ(row.constants[0], 0);
        EXPECT_EQ(row.constants[1], 1);
        EXPECT_EQ(row.constants[2], -1);
        EXPECT_EQ(row.constants[3], 7);
        EXPECT_TRUE(row.sameContext);
        EXPECT_EQ(row.ref, collector.rows[0].ref) << "one LineBufferRef per read";
        EXPECT_EQ(row.address, collector.rows[0].address) << "one row buffer per read";
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, RowFlags, testing::ValuesIn(FlagsCases()),
                         [](const testing::TestParamInfo<FlagsCase>& info) {
                             return std::string(info.param.text ? kTextMagics[info.param.format]
                                                                : kBinaryMagics[info.param.format]) +
                                    "_height_" + std::to_string(info.param.height);
                         });

struct StopCase {
    const char* name;
    bool text;
    LONG answerAtRow3;
    LONG wantResult;
    size_t wantRows;
};

std::ostream& operator<<(std::ostream& out, const StopCase& c) { return out << c.name; }

const StopCase kStopCases[] = {
    {"binary, 0", false, 0, 0, 4},  {"binary, -5", false, -5, -5, 4},
    {"binary, 2", false, 2, 1, 10}, {"text, 0", true, 0, 0, 4},
    {"text, -5", true, -5, -5, 4},  {"text, 2", true, 2, 1, 10},
};

class HostAnswer : public BenchTest, public testing::WithParamInterface<StopCase> {};

TEST_P(HostAnswer, StopsOrContinues) {
    const StopCase& c = GetParam();
    Scanned scanned(FMT_PGM, TwoPixelFile(FMT_PGM, c.text, 10));
    RowCollector collector;
    collector.answer = [&c](LONG row) { return row == 3 ? c.answerAtRow3 : 1; };
    LONG result = scanned.Import(collector);
    EXPECT_EQ(result, c.wantResult) << "have " << result << ", want " << c.wantResult;
    EXPECT_EQ(collector.rows.size(), c.wantRows);
    ExpectNoReport();
    EXPECT_TRUE(inject::LiveAllocations().empty());
    EXPECT_EQ(LockCount(scanned.record()), 0);
    // No byte behind the stopping row is read.
    if (!c.text && c.wantResult <= 0) {
        EXPECT_EQ(inject::Count(Api::Lread), 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, HostAnswer, testing::ValuesIn(kStopCases),
                         [](const testing::TestParamInfo<StopCase>& info) {
                             std::string name = info.param.name;
                             const size_t minus = name.find('-');
                             if (minus != std::string::npos) name.replace(minus, 1, "minus ");
                             return TestName(name);
                         });

struct RefusalCase {
    const char* name;
    FormatId reader;     // the record is a PGM one
    LONG context;
    bool lockFails;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

const RefusalCase kRefusalCases[] = {
    {"PGM record, PBM reader", FMT_PBM, 1, false},
    {"PGM record, PPM reader", FMT_PPM, 1, false},
    {"context 0", FMT_PGM, 0, false},
    {"context 2", FMT_PGM, 2, false},
    {"record that cannot be locked", FMT_PGM, 1, true},
};

class ReadEntry : public BenchTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ReadEntry, RefusesForeignRecordsAndContexts) {
    const RefusalCase& c = GetParam();
    Scanned scanned(FMT_PGM, TwoPixelFile(FMT_PGM, false, 2));
    if (c.lockFails) inject::FailCall(Api::GlobalLock, 1);
    RowCollector collector;
    collector.context.version = c.context;
    EXPECT_EQ(scanned.Import(collector, c.reader), 0);
    ExpectOneReport(ERR_UNSUPPORTED, UNIT_READ, 1);
    EXPECT_TRUE(collector.rows.empty());
    EXPECT_EQ(inject::Count(Api::Lread), 0);
    EXPECT_EQ(inject::Count(Api::Llseek), 0);
    EXPECT_EQ(inject::Count(Api::GlobalAlloc), 0);
    EXPECT_EQ(LockCount(scanned.record()), 0);
}

INSTANTIATE_TEST_SUITE_P(Refusals, ReadEntry, testing::ValuesIn(kRefusalCases), ByCaseName());

TEST_F(Delivery, AnyNonzeroAsciiTypeSelectsTheTextReader) {
    Scanned scanned(FMT_PGM, "P2 2 1 255\n1 2\n");
    SetRecordField32(scanned.record(), kAsciiTypeAt, 2);
    RowCollector collector;
    EXPECT_EQ(scanned.Import(collector), 1);
    ASSERT_EQ(collector.rows.size(), 1u);
    EXPECT_EQ(collector.rows[0].bytes, (std::vector<BYTE>{1, 2}));
}

struct BufferCase {
    const char* name;
    FormatId format;
    std::string file;
    size_t wantSize;  // R, or 2R for two-byte samples, and 16 spare bytes
};

// The row buffer is the only block a read holds; the host gets its address.
// Every byte behind the row's R bytes is zero, also where two-byte samples
// were narrowed.
std::ostream& operator<<(std::ostream& out, const BufferCase& c) { return out << c.name; }

const BufferCase kBufferCases[] = {
    {"P1", FMT_PBM, "P1 10 1\n0101010101\n", 2 + 16},
    {"P4", FMT_PBM, "P4 10 1\n\x01\x02", 2 + 16},
    {"P2", FMT_PGM, "P2 3 1 255\n1 2 3\n", 3 + 16},
    {"P5 two-byte", FMT_PGM, "P5 3 1 1000\n\x01\x02\x03\x04\x05\x06", 6 + 16},
    {"P3 two-byte maxValue", FMT_PPM, "P3 1 1 1000\n1 2 3\n", 3 + 16},
    {"P6", FMT_PPM, "P6 3 1 255\n123456789", 9 + 16},
    {"P6 two-byte", FMT_PPM, "P6 1 1 65535\n\x01\x02\x03\x04\x05\x06", 6 + 16},
};

class RowBuffer : public BenchTest, public testing::WithParamInterface<BufferCase> {};

TEST_P(RowBuffer, IsOneBlockWithSpareBytes) {
    const BufferCase& c = GetParam();
    Scanned scanned(c.format, c.file);
    RowCollector collector;
    std::vector<HGLOBAL> live;
    size_t size = 0;
    std::vector<BYTE> behind;
    size_t rowBytes = 0;
    collector.answer = [&](LONG) {
        live = inject::LiveAllocations();
        BYTE* row = collector.rows.back().address;
        size = RecordSize(reinterpret_cast<HGLOBAL>(row));
        rowBytes = collector.rows.back().bytes.size();
        if (size >= rowBytes + 16) behind.assign(row + rowBytes, row + size);
        return 1;
    };
    EXPECT_EQ(scanned.Import(collector), 1);
    ASSERT_EQ(live.size(), 1u) << "have " << live.size() << " blocks, want the row buffer";
    EXPECT_EQ(static_cast<void*>(live[0]), static_cast<void*>(collector.rows[0].address));
    EXPECT_EQ(size, c.wantSize) << "have " << size << " bytes, want " << c.wantSize;
    EXPECT_EQ(behind, std::vector<BYTE>(size - rowBytes, 0)) << "behind the row's " << rowBytes
                                                             << " bytes";
    EXPECT_TRUE(inject::LiveAllocations().empty());
}

INSTANTIATE_TEST_SUITE_P(Variants, RowBuffer, testing::ValuesIn(kBufferCases), ByCaseName());

struct SizeCase {
    const char* name;
    FormatId format;
    std::string file;
    int32_t width;
};

std::ostream& operator<<(std::ostream& out, const SizeCase& c) { return out << c.name; }

const SizeCase kSizeCases[] = {
    {"negative PBM width", FMT_PBM, "P4 8 1\n\x01", -1},
    {"negative PGM width", FMT_PGM, "P2 1 1 255\n1\n", -8},
    {"PPM row above 4 GB", FMT_PPM, "P6 1 1 255\n\x01\x02\x03", 0x7FFFFFFF},
    {"PPM block one byte above 4 GB", FMT_PPM, "P3 1 1 255\n1 2 3\n", 1431655760},
    {"two-byte PGM row above 4 GB", FMT_PGM, "P5 1 1 65535\n\x01\x02", 0x7FFFFFF8},
};

// Rows that cannot be held in one block are refused before anything is allocated.
class RowTooWide : public BenchTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(RowTooWide, IsRefusedBeforeAnyAllocation) {
    const SizeCase& c = GetParam();
    Scanned scanned(c.format, c.file);
    SetRecordField32(scanned.record(), kWidthAt, c.width);
    RowCollector collector;
    EXPECT_EQ(scanned.Import(collector), 0);
    ExpectOneReport(ERR_MEMORY, UNIT_READ, 2);
    EXPECT_EQ(inject::Count(Api::GlobalAlloc), 0);
    EXPECT_TRUE(collector.rows.empty());
    EXPECT_EQ(LockCount(scanned.record()), 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, RowTooWide, testing::ValuesIn(kSizeCases), ByCaseName());

// One read per row, straight into the delivered buffer.
class BinaryReader : public BenchTest, public testing::WithParamInterface<FormatId> {};

TEST_P(BinaryReader, ReadsEachRowOnce) {
    Scanned scanned(GetParam(), TwoPixelFile(GetParam(), false, 3));
    RowCollector collector;
    EXPECT_EQ(scanned.Import(collector), 1);
    EXPECT_EQ(inject::Count(Api::Lread), 3);
    EXPECT_EQ(inject::Count(Api::Llseek), 1);
}

INSTANTIATE_TEST_SUITE_P(Variants, BinaryReader, testing::Values(FMT_PBM, FMT_PGM, FMT_PPM),
                         [](const testing::TestParamInfo<FormatId>& info) {
                             return std::string(kBinaryMagics[info.param]);
                         });

struct ZeroWidthCase {
    const char* name;
    FormatId format;
    std::string file;
    LONG stopAfter;  // the host answers 0 after this many rows; 0 for never
    LONG wantResult;
    size_t wantRows;
};

std::ostream& operator<<(std::ostream& out, const ZeroWidthCase& c) { return out << c.name; }

const ZeroWidthCase kZeroWidthCases[] = {
    {"P4", FMT_PBM, "P4 0 5\n", 0, 1, 5},
    {"P5", FMT_PGM, "P5 0 5 255\n", 0, 1, 5},
    {"P5 two-byte", FMT_PGM, "P5 0 5 65535\n", 0, 1, 5},
    {"P6", FMT_PPM, "P6 0 5 255\n", 0, 1, 5},
    {"P5, two thousand million rows, host stops", FMT_PGM, "P5 0 2147483647 255\n", 1000, 0,
     1000},
};

// A row without bytes costs no read; the rows and the result stay as they are.
class ZeroWidthRows : public BenchTest, public testing::WithParamInterface<ZeroWidthCase> {};

TEST_P(ZeroWidthRows, ReadNothing) {
    const ZeroWidthCase& c = GetParam();
    Scanned scanned(c.format, c.file);
    RowCollector collector;
    const LONG stopAfter = c.stopAfter;
    collector.answer = [=](LONG row) { return row + 1 == stopAfter ? 0 : 1; };
    LONG result = scanned.Import(collector);
    EXPECT_EQ(result, c.wantResult) << "have " << result << ", want " << c.wantResult;
    ExpectNoReport();
    ASSERT_EQ(collector.rows.size(), c.wantRows);
    EXPECT_EQ(collector.rows.back().row, static_cast<LONG>(c.wantRows) - 1);
    EXPECT_EQ(collector.rows.back().width, 0);
    EXPECT_EQ(inject::Count(Api::Lread), 0);
    EXPECT_EQ(inject::Count(Api::Llseek), 1);
}

INSTANTIATE_TEST_SUITE_P(Variants, ZeroWidthRows, testing::ValuesIn(kZeroWidthCases), ByCaseName());

// The host may change the record while it is being read: the height it holds
// when a row is done decides whether another follows, and which row is last.
TEST_F(Delivery, HeightIsReadForEveryRow) {
    Scanned scanned(FMT_PGM, "P5 1 4 255\n\x01\x02\x03\x04");
    RowCollector collector;
    collector.answer = [&](LONG row) {
        if (row == 0) SetRecordField32(scanned.record(), kHeightAt, 2);
        return 1;
    };
    EXPECT_EQ(scanned.Import(collector), 1);
    ASSERT_EQ(collector.rows.size(), 2u);
    EXPECT_EQ(collector.rows[0].flags, 5);
    EXPECT_EQ(collector.rows[1].flags, 3);
    EXPECT_EQ(collector.rows[1].bytes, std::vector<BYTE>{2});
    EXPECT_EQ(inject::Count(Api::Lread), 2);
}

}  // namespace
