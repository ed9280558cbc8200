// FileRead as the host sees it: the entry checks, the PutLineProc calls with
// their flags, the stop values, the row buffer, and failures of every call the
// readers make.
#include <string>
#include <vector>

#include "harness/harness.h"
#include "host/report.h"

namespace {

constexpr uint32_t kWidthAt = 592;
constexpr uint32_t kAsciiTypeAt = 736;

// A file scanned by its format; the scan's calls and reports are cleared, so
// that what follows counts the import alone.
class Scanned {
public:
    Scanned(FormatId format, const std::string& bytes) : format_(format), file_(bytes) {
        handle_ = file_.OpenRead();
        LONG_PTR result = Exports(format).GetFileData(handle_, 0, 0, 0);
        EXPECT_TRUE(result != 0 && result != -1) << "the scan refuses the file";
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

void ExpectOneReport(int code, int group) {
    std::vector<Report> reports = Reports();
    ASSERT_EQ(reports.size(), 1u) << "have " << reports.size() << " reports, want 1";
    EXPECT_EQ(reports[0].code, code) << "have code " << reports[0].code << ", want " << code;
    EXPECT_EQ(reports[0].unit, UNIT_READ);
    EXPECT_EQ(reports[0].group, group) << "have group " << reports[0].group << ", want " << group;
}

// A raster of `height` rows, two pixels wide, in each of the six variants.
std::string TwoPixelFile(FormatId format, bool text, int height) {
    static const char* const kTextRow[] = {"01\n", "1 2\n", "1 2 3 4 5 6\n"};
    static const char* const kBinaryRow[] = {"\x40", "\x01\x02", "\x01\x02\x03\x04\x05\x06"};
    static const char* const kMaxValue[] = {"", " 255", " 255"};
    char digit = text ? Format(format).textDigit : Format(format).binaryDigit;
    std::string file = std::string("P") + digit + " 2 " + std::to_string(height) +
                       kMaxValue[format] + "\n";
    for (int row = 0; row < height; ++row) file += text ? kTextRow[format] : kBinaryRow[format];
    return file;
}

class Delivery : public BenchTest {};

TEST_F(Delivery, FlagsMarkTheFirstAndTheLastRow) {
    const std::vector<std::vector<LONG>> kFlags = {{7}, {5, 3}, {5, 1, 3}};
    for (const FormatConstants& format : kFormats) {
        for (bool text : {true, false}) {
            for (int height = 1; height <= 3; ++height) {
                std::string bytes = TwoPixelFile(format.id, text, height);
                SCOPED_TRACE(bytes);
                Scanned scanned(format.id, bytes);
                RowCollector collector;
                int locksDuringRows = -1;
                collector.answer = [&](LONG) {
                    locksDuringRows = LockCount(scanned.record());
                    return 1;
                };
                EXPECT_EQ(scanned.Import(collector), 1);
                EXPECT_EQ(locksDuringRows, 1) << "the record stays locked while rows are delivered";
                EXPECT_EQ(LockCount(scanned.record()), 0);
                EXPECT_TRUE(Reports().empty());
                const std::vector<LONG>& want = kFlags[height - 1];
                ASSERT_EQ(collector.rows.size(), want.size());
                for (size_t i = 0; i < want.size(); ++i) {
                    const DeliveredRow& row = collector.rows[i];
                    EXPECT_EQ(row.flags, want[i]) << "row " << i << ": have flags " << row.flags
                                                  << ", want " << want[i];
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
        }
    }
}

struct StopCase {
    const char* name;
    bool text;
    LONG answerAtRow3;
    LONG wantResult;
    size_t wantRows;
};

TEST_F(Delivery, HostAnswerStopsOrContinues) {
    const StopCase cases[] = {
        {"binary, 0", false, 0, 0, 4},  {"binary, -5", false, -5, -5, 4},
        {"binary, 2", false, 2, 1, 10}, {"text, 0", true, 0, 0, 4},
        {"text, -5", true, -5, -5, 4},  {"text, 2", true, 2, 1, 10},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scanned scanned(FMT_PGM, TwoPixelFile(FMT_PGM, c.text, 10));
        RowCollector collector;
        collector.answer = [&c](LONG row) { return row == 3 ? c.answerAtRow3 : 1; };
        LONG result = scanned.Import(collector);
        EXPECT_EQ(result, c.wantResult) << "have " << result << ", want " << c.wantResult;
        EXPECT_EQ(collector.rows.size(), c.wantRows);
        EXPECT_TRUE(Reports().empty()) << "a stop by the host is not reported";
        EXPECT_TRUE(inject::LiveAllocations().empty());
        EXPECT_EQ(LockCount(scanned.record()), 0);
        // No byte behind the stopping row is read.
        if (!c.text && c.wantResult <= 0) {
            EXPECT_EQ(inject::Count(Api::Lread), 4);
        }
    }
}

struct RefusalCase {
    const char* name;
    FormatId reader;     // the record is a PGM one
    LONG context;
    bool lockFails;
};

TEST_F(Delivery, EntryRefusesForeignRecordsAndContexts) {
    const RefusalCase cases[] = {
        {"PGM record, PBM reader", FMT_PBM, 1, false},
        {"PGM record, PPM reader", FMT_PPM, 1, false},
        {"context 0", FMT_PGM, 0, false},
        {"context 2", FMT_PGM, 2, false},
        {"record that cannot be locked", FMT_PGM, 1, true},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scanned scanned(FMT_PGM, TwoPixelFile(FMT_PGM, false, 2));
        if (c.lockFails) inject::FailCall(Api::GlobalLock, 1);
        RowCollector collector;
        collector.context.version = c.context;
        EXPECT_EQ(scanned.Import(collector, c.reader), 0);
        ExpectOneReport(ERR_UNSUPPORTED, 1);
        EXPECT_TRUE(collector.rows.empty());
        EXPECT_EQ(inject::Count(Api::Lread), 0);
        EXPECT_EQ(inject::Count(Api::Llseek), 0);
        EXPECT_EQ(inject::Count(Api::GlobalAlloc), 0);
        EXPECT_EQ(LockCount(scanned.record()), 0);
    }
}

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
TEST_F(Delivery, OneRowBufferWithSpareBytes) {
    const BufferCase cases[] = {
        {"P1", FMT_PBM, "P1 10 1\n0101010101\n", 2 + 16},
        {"P4", FMT_PBM, "P4 10 1\n\x01\x02", 2 + 16},
        {"P2", FMT_PGM, "P2 3 1 255\n1 2 3\n", 3 + 16},
        {"P5 two-byte", FMT_PGM, "P5 3 1 1000\n\x01\x02\x03\x04\x05\x06", 6 + 16},
        {"P3 two-byte maxValue", FMT_PPM, "P3 1 1 1000\n1 2 3\n", 3 + 16},
        {"P6", FMT_PPM, "P6 3 1 255\n123456789", 9 + 16},
        {"P6 two-byte", FMT_PPM, "P6 1 1 65535\n\x01\x02\x03\x04\x05\x06", 6 + 16},
    };
    for (const BufferCase& c : cases) {
        SCOPED_TRACE(c.name);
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
}

struct SizeCase {
    const char* name;
    FormatId format;
    std::string file;
    int32_t width;
};

// Rows that cannot be held in one block are refused before anything is allocated.
TEST_F(Delivery, RowsTooWideForABlock) {
    const SizeCase cases[] = {
        {"negative PBM width", FMT_PBM, "P4 8 1\n\x01", -1},
        {"negative PGM width", FMT_PGM, "P2 1 1 255\n1\n", -8},
        {"PPM row above 4 GB", FMT_PPM, "P6 1 1 255\n\x01\x02\x03", 0x7FFFFFFF},
        {"PPM block one byte above 4 GB", FMT_PPM, "P3 1 1 255\n1 2 3\n", 1431655760},
        {"two-byte PGM row above 4 GB", FMT_PGM, "P5 1 1 65535\n\x01\x02", 0x7FFFFFF8},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scanned scanned(c.format, c.file);
        SetRecordField32(scanned.record(), kWidthAt, c.width);
        RowCollector collector;
        EXPECT_EQ(scanned.Import(collector), 0);
        ExpectOneReport(ERR_MEMORY, 2);
        EXPECT_EQ(inject::Count(Api::GlobalAlloc), 0);
        EXPECT_TRUE(collector.rows.empty());
        EXPECT_EQ(LockCount(scanned.record()), 0);
    }
}

// One read per row, straight into the delivered buffer.
TEST_F(Delivery, BinaryReadersReadEachRowOnce) {
    for (const FormatConstants& format : kFormats) {
        SCOPED_TRACE(format.name);
        Scanned scanned(format.id, TwoPixelFile(format.id, false, 3));
        RowCollector collector;
        EXPECT_EQ(scanned.Import(collector), 1);
        EXPECT_EQ(inject::Count(Api::Lread), 3);
        EXPECT_EQ(inject::Count(Api::Llseek), 1);
    }
}

struct ZeroWidthCase {
    const char* name;
    FormatId format;
    std::string file;
    LONG stopAfter;  // the host answers 0 after this many rows; 0 for never
    LONG wantResult;
    size_t wantRows;
};

// A row without bytes costs no read; the rows and the result stay as they are.
TEST_F(Delivery, ZeroWidthRowsReadNothing) {
    const ZeroWidthCase cases[] = {
        {"P4", FMT_PBM, "P4 0 5\n", 0, 1, 5},
        {"P5", FMT_PGM, "P5 0 5 255\n", 0, 1, 5},
        {"P5 two-byte", FMT_PGM, "P5 0 5 65535\n", 0, 1, 5},
        {"P6", FMT_PPM, "P6 0 5 255\n", 0, 1, 5},
        {"P5, two thousand million rows, host stops", FMT_PGM, "P5 0 2147483647 255\n", 1000, 0,
         1000},
    };
    for (const ZeroWidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scanned scanned(c.format, c.file);
        RowCollector collector;
        const LONG stopAfter = c.stopAfter;
        collector.answer = [=](LONG row) { return row + 1 == stopAfter ? 0 : 1; };
        LONG result = scanned.Import(collector);
        EXPECT_EQ(result, c.wantResult) << "have " << result << ", want " << c.wantResult;
        EXPECT_TRUE(Reports().empty());
        ASSERT_EQ(collector.rows.size(), c.wantRows);
        EXPECT_EQ(collector.rows.back().row, static_cast<LONG>(c.wantRows) - 1);
        EXPECT_EQ(collector.rows.back().width, 0);
        EXPECT_EQ(inject::Count(Api::Lread), 0);
        EXPECT_EQ(inject::Count(Api::Llseek), 1);
    }
}

// The host may change the record while it is being read: the height it holds
// when a row is done decides whether another follows, and which row is last.
TEST_F(Delivery, HeightIsReadForEveryRow) {
    constexpr uint32_t kHeightAt = 596;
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

struct InjectedCase {
    std::string name;
    FormatId format;
    std::string file;
    Api api;
    int nth;
    bool cutShort;  // else the call fails
    int wantCode;
    size_t wantRows;  // delivered before the failure
};

std::ostream& operator<<(std::ostream& out, const InjectedCase& c) { return out << c.name; }

// Two bytes per row: the first fill of 16384 bytes ends with row 8191.
std::string LongTextPgm() {
    std::string file = "P2 1 10000 255\n";
    for (int row = 0; row < 10000; ++row) file += "7\n";
    return file;
}

const std::vector<InjectedCase> kInjectedCases = {
    {"P4RowBuffer", FMT_PBM, TwoPixelFile(FMT_PBM, false, 2), Api::GlobalAlloc, 1, false,
     ERR_MEMORY, 0},
    {"P4FirstRow", FMT_PBM, TwoPixelFile(FMT_PBM, false, 2), Api::Lread, 1, false, ERR_READ, 0},
    {"P5FirstRow", FMT_PGM, TwoPixelFile(FMT_PGM, false, 2), Api::Lread, 1, false, ERR_READ, 0},
    {"P5SecondRow", FMT_PGM, TwoPixelFile(FMT_PGM, false, 2), Api::Lread, 2, false, ERR_READ, 1},
    {"P5SecondRowShort", FMT_PGM, TwoPixelFile(FMT_PGM, false, 2), Api::Lread, 2, true, ERR_READ,
     1},
    {"P6RowBuffer", FMT_PPM, TwoPixelFile(FMT_PPM, false, 2), Api::GlobalAlloc, 1, false,
     ERR_MEMORY, 0},
    {"P6SecondRow", FMT_PPM, TwoPixelFile(FMT_PPM, false, 2), Api::Lread, 2, false, ERR_READ, 1},
    {"P1RowBuffer", FMT_PBM, TwoPixelFile(FMT_PBM, true, 2), Api::GlobalAlloc, 1, false,
     ERR_MEMORY, 0},
    {"P1FirstFill", FMT_PBM, TwoPixelFile(FMT_PBM, true, 2), Api::Lread, 1, false, ERR_READ, 0},
    {"P2FirstFill", FMT_PGM, TwoPixelFile(FMT_PGM, true, 2), Api::Lread, 1, false, ERR_READ, 0},
    {"P2FirstFillWithoutRows", FMT_PGM, "P2 2 0 255\n", Api::Lread, 1, false, ERR_READ, 0},
    {"P2SecondFill", FMT_PGM, LongTextPgm(), Api::Lread, 2, false, ERR_READ, 8192},
    {"P3RowBuffer", FMT_PPM, TwoPixelFile(FMT_PPM, true, 2), Api::GlobalAlloc, 1, false,
     ERR_MEMORY, 0},
    {"P3FirstFill", FMT_PPM, TwoPixelFile(FMT_PPM, true, 2), Api::Lread, 1, false, ERR_READ, 0},
};

class ReaderFailure : public BenchTest, public testing::WithParamInterface<InjectedCase> {};

TEST_P(ReaderFailure, ReportsOnceAndLeavesNothing) {
    const InjectedCase& c = GetParam();
    Scanned scanned(c.format, c.file);
    if (c.cutShort)
        inject::ShortCall(c.api, c.nth, 1);
    else
        inject::FailCall(c.api, c.nth);
    RowCollector collector;
    LONG result = scanned.Import(collector);
    EXPECT_EQ(result, 0) << "have " << result << ", want 0";
    ExpectOneReport(c.wantCode, 2);
    EXPECT_EQ(collector.rows.size(), c.wantRows)
        << "have " << collector.rows.size() << " rows, want " << c.wantRows;
    EXPECT_TRUE(inject::LiveAllocations().empty()) << "the row buffer stays behind";
    EXPECT_EQ(LockCount(scanned.record()), 0);
}

INSTANTIATE_TEST_SUITE_P(Calls, ReaderFailure, testing::ValuesIn(kInjectedCases),
                         [](const testing::TestParamInfo<InjectedCase>& info) {
                             return info.param.name;
                         });

}  // namespace
