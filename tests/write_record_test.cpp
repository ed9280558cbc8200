// What FileWrite does with the host's FileData record: own records keep their
// variant and size, foreign ones are adopted and take the stored setting, the
// bookkeeping of a completed write, and records after a failure.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "write_support.h"

namespace {

using namespace offsets;

constexpr uint32_t kForeignSignature = 0x464D5858;  // "XXMF"

void Put32(std::vector<BYTE>& bytes, uint32_t offset, uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

void Put16(std::vector<BYTE>& bytes, uint32_t offset, uint16_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A record whose every byte is set, so that a stray write shows.
HGLOBAL PatternRecord(size_t size, uint32_t signature, int32_t asciiType, int32_t width,
                      int32_t height) {
    HGLOBAL record = NewHostRecord(size);
    BYTE* data = static_cast<BYTE*>(GlobalLock(record));
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<BYTE>(i * 31 + 7);
    GlobalUnlock(record);
    SetRecordField32(record, kSignatureAt, static_cast<int32_t>(signature));
    SetRecordField32(record, kAsciiTypeAt, asciiType);
    SetRecordField32(record, kWidthAt, width);
    SetRecordField32(record, kHeightAt, height);
    return record;
}

struct RecordCase {
    const char* name;
    FormatId format;
    size_t size;          // of the record handed in
    bool own;             // else it carries a foreign signature
    int32_t asciiType;    // in the record
    const char* setting;  // the ini file; null for none
    int32_t maxValue;     // at 740 before the write
    std::string wantHeader;
    size_t wantSize;
};

std::ostream& operator<<(std::ostream& out, const RecordCase& c) { return out << c.name; }

const RecordCase kRecordCases[] = {
    {"own PGM, maxValue 15 becomes 255", FMT_PGM, 748, true, 0, "[K32_PGM]\r\nAsciiType=1\r\n", 15,
     "P5\n3 2\n255\n", 748},
    {"own PBM, text", FMT_PBM, 744, true, 1, nullptr, 0, "P1\n3 2\n", 744},
    {"own PPM, asciiType 2 is text and stays", FMT_PPM, 748, true, 2, nullptr, 0,
     "P3\n3 2\n255\n", 748},
    {"own PGM as the dialog grew it keeps 758 bytes", FMT_PGM, 758, true, 1, nullptr, 0,
     "P2\n3 2\n255\n", 758},
    {"foreign 758 bytes to PBM is cut to 744", FMT_PBM, 758, false, 1, nullptr, 0, "P4\n3 2\n", 744},
    {"foreign 740 bytes to PGM grows, setting 1", FMT_PGM, 740, false, 0,
     "[K32_PGM]\r\nAsciiType=1\r\n", 0, "P2\n3 2\n255\n", 748},
    {"foreign to PPM, setting 0", FMT_PPM, 744, false, 1, "[K32_PPM]\r\nAsciiType=0\r\n", 0,
     "P6\n3 2\n255\n", 748},
    {"foreign to PPM, setting 2 is binary", FMT_PPM, 748, false, 1,
     "[K32_PPM]\r\nAsciiType=2\r\n", 0, "P6\n3 2\n255\n", 748},
    {"foreign to PBM, another format's setting only", FMT_PBM, 744, false, 1,
     "[K32_PGM]\r\nAsciiType=1\r\n", 0, "P4\n3 2\n", 744},
};

// The record as FileWrite must leave it after a completed write.
std::vector<BYTE> WantAfterWrite(const RecordCase& c, std::vector<BYTE> bytes) {
    bytes.resize(c.wantSize, 0);
    if (!c.own) Put32(bytes, kPrivateSizeAt, static_cast<uint32_t>(kPrivateSize[c.format]));
    if (c.format != FMT_PBM) Put32(bytes, kMaxValueAt, 255);
    Put32(bytes, kDataOffsetAt[c.format], static_cast<uint32_t>(c.wantHeader.size()));
    Put32(bytes, kWrittenAt, 1);
    for (uint32_t offset : kClearedOnWrite) Put32(bytes, offset, 0);
    Put16(bytes, kClearedWordAt, 0);
    if (!c.own) {
        Put32(bytes, kSignatureAt, kSignature[c.format]);
        Put16(bytes, kPrivateVersionAt, kPrivateVersion);
        Put32(bytes, kAsciiTypeAt, c.wantHeader[1] <= '3' ? 1 : 0);
    }
    return bytes;
}

class WriteRecordTest : public BenchTest {};

class OwnAndForeignRecord : public BenchTest, public testing::WithParamInterface<RecordCase> {};

TEST_P(OwnAndForeignRecord, IsWrittenAndMarked) {
    const RecordCase& c = GetParam();
    TempFile ini = FileOrAbsent(c.setting);
    HostDoubles_SetIniPath(ini.path().c_str());
    uint32_t signature = c.own ? kSignature[c.format] : kForeignSignature;
    HGLOBAL record = PatternRecord(c.size, signature, c.asciiType, 3, 2);
    if (c.size >= kMaxValueAt + 4) SetRecordField32(record, kMaxValueAt, c.maxValue);
    const std::vector<BYTE> before = RecordBytes(record);
    Rows rows(2, std::vector<BYTE>(9, 0x42));

    write_support::ExportRun run = write_support::RunExport(c.format, record, rows);

    EXPECT_EQ(run.result, 1) << "have " << run.result << ", want 1";
    ExpectNoReport();
    EXPECT_EQ(run.file.compare(0, c.wantHeader.size(), c.wantHeader), 0)
        << "have \"" << Shown(run.file) << "\", want it to begin \"" << Shown(c.wantHeader)
        << "\"";
    EXPECT_EQ(RecordSize(record), c.wantSize)
        << "have " << RecordSize(record) << " bytes, want " << c.wantSize;
    EXPECT_EQ(LockCount(record), 0);
    std::vector<BYTE> have = RecordBytes(record);
    std::vector<BYTE> want = WantAfterWrite(c, before);
    ASSERT_EQ(have.size(), want.size());
    for (size_t i = 0; i < have.size(); ++i) {
        EXPECT_EQ(have[i], want[i]) << "byte " << i << ": have " << int(have[i]) << ", want "
                                    << int(want[i]);
    }
    EXPECT_EQ(inject::Count(Api::GlobalReAlloc), c.own ? 0 : 1);
    std::vector<HostCall> iniLookups = HostCalls(HOST_GET_INI_NAME);
    ASSERT_EQ(iniLookups.size(), c.own ? 0u : 1u) << "only a foreign record asks for the setting";
    if (!c.own) {
        EXPECT_NE(iniLookups[0].args[0], 0);
        EXPECT_EQ(iniLookups[0].args[1], 260);
    }
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Records, OwnAndForeignRecord, testing::ValuesIn(kRecordCases),
                         ByCaseName());

// What the host finds in its record while it hands over the rows: maxValue
// 255 from before the header on, dataOffset from behind it, a foreign
// record's privateSize, and the size a short record grew to; a longer one
// keeps its size until the file is complete. Every other byte is as handed
// in, and a write the host stops gives the replaced bytes back.
struct DuringCase {
    const char* name;
    FormatId format;
    size_t size;
    bool own;
    int32_t maxValue;    // at 740 before the write
    int32_t dataOffset;  // before the write
    LONG stopRow;        // the host stops here with 0; -1 for never
    size_t wantSize;     // during the rows
    int32_t wantDataOffset;
};

std::ostream& operator<<(std::ostream& out, const DuringCase& c) { return out << c.name; }

const DuringCase kDuringCases[] = {
    {"own P5 record of maxValue 65535", FMT_PGM, 748, true, 65535, 13, -1, 748, 11},
    {"own PBM record, host stops", FMT_PBM, 744, true, 0, 9, 1, 744, 7},
    {"own PPM record as the dialog grew it, host stops", FMT_PPM, 758, true, 15, 40, 2, 758, 11},
    {"foreign 758 bytes to PGM", FMT_PGM, 758, false, 1000, 30, -1, 758, 11},
    {"foreign 758 bytes to PBM, host stops", FMT_PBM, 758, false, 0, 30, 1, 758, 7},
    {"foreign 748 bytes to PPM, host stops", FMT_PPM, 748, false, 7, 20, 0, 748, 11},
    {"foreign 740 bytes to PPM grows, host stops", FMT_PPM, 740, false, 0, 0, 2, 748, 11},
};

class RecordDuringTheRows : public BenchTest, public testing::WithParamInterface<DuringCase> {};

TEST_P(RecordDuringTheRows, HoldsTheFieldsSetBeforeThem) {
    const DuringCase& c = GetParam();
    TempFile ini(AbsentFile{});
    HostDoubles_SetIniPath(ini.path().c_str());
    const uint32_t signature = c.own ? kSignature[c.format] : kForeignSignature;
    HGLOBAL record = PatternRecord(c.size, signature, 0, 3, 4);
    if (c.size >= kMaxValueAt + 4 && c.format != FMT_PBM) SetRecordField32(record, kMaxValueAt, c.maxValue);
    if (c.size >= kDataOffsetAt[c.format] + 4)
        SetRecordField32(record, kDataOffsetAt[c.format], c.dataOffset);
    const std::vector<BYTE> before = RecordBytes(record);
    std::vector<std::vector<BYTE>> seen;
    const LONG stopRow = c.stopRow;
    write_support::ExportRun run = write_support::RunExport(
        c.format, record, Rows(4, std::vector<BYTE>(9, 0x42)), [&](LONG row) -> LONG_PTR {
            seen.push_back(RecordBytes(record));
            return row == stopRow ? 0 : 1;
        });

    std::vector<BYTE> want = before;
    want.resize(c.wantSize, 0);
    if (!c.own) Put32(want, kPrivateSizeAt, static_cast<uint32_t>(kPrivateSize[c.format]));
    if (c.format != FMT_PBM) Put32(want, kMaxValueAt, 255);
    Put32(want, kDataOffsetAt[c.format], static_cast<uint32_t>(c.wantDataOffset));
    const size_t wantRows = c.stopRow >= 0 ? static_cast<size_t>(c.stopRow) + 1 : 4;
    ASSERT_EQ(seen.size(), wantRows);
    for (size_t row = 0; row < seen.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(seen[row].size(), c.wantSize);
        EXPECT_EQ(FirstDifference(seen[row], want), "");
    }
    EXPECT_EQ(LockCount(record), 0);
    if (c.stopRow >= 0) {
        EXPECT_EQ(run.result, 0);
        ExpectNoReport();
        std::vector<BYTE> kept = before;
        kept.resize(std::max(before.size(), size_t{kRecordSize[c.format]}), 0);
        EXPECT_EQ(FirstDifference(RecordBytes(record), kept), "") << "after the stop";
    } else {
        EXPECT_EQ(run.result, 1);
        ExpectNoReport();
    }
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Records, RecordDuringTheRows, testing::ValuesIn(kDuringCases),
                         ByCaseName());

// Once written, a foreign record is the format's own: the next write neither
// resizes it nor asks for the setting again.
TEST_F(WriteRecordTest, AdoptedRecordIsOwnNextTime) {
    TempFile ini("[K32_PGM]\r\nAsciiType=1\r\n");
    HostDoubles_SetIniPath(ini.path().c_str());
    HGLOBAL record = PatternRecord(760, kForeignSignature, 0, 2, 1);
    Rows rows{{10, 20}};
    write_support::ExportRun first = write_support::RunExport(FMT_PGM, record, rows);
    ASSERT_EQ(first.result, 1);
    EXPECT_EQ(first.file, "P2\n2 1\n255\n10 20 \n");
    WriteWholeFile(ini.path(), "[K32_PGM]\r\nAsciiType=0\r\n");
    HostDoubles_Reset();
    inject::Reset();
    write_support::ExportRun second = write_support::RunExport(FMT_PGM, record, rows);
    EXPECT_EQ(second.result, 1);
    EXPECT_EQ(second.file, "P2\n2 1\n255\n10 20 \n") << "have \"" << Shown(second.file) << "\"";
    EXPECT_EQ(RecordSize(record), 748u);
    EXPECT_EQ(inject::Count(Api::GlobalReAlloc), 0);
    EXPECT_TRUE(HostCalls(HOST_GET_INI_NAME).empty());
    FreeHostRecord(record);
}

// A write that did not complete leaves a foreign record as it was, every byte
// of it: this format's FileRead still refuses it.
struct FailedCase {
    const char* name;
    bool headerShort;  // the header write comes up short
    bool rowShort;     // the second row's write comes up short
    LONG stopRow;      // the host stops here with -1; negative for no stop
    LONG wantResult;
    int wantGroup;     // of the write's one report; 0 for none
};

std::ostream& operator<<(std::ostream& out, const FailedCase& c) { return out << c.name; }

const FailedCase kFailedCases[] = {
    {"header short", true, false, -1, 0, 2},
    {"row short", false, true, -1, 0, 4},
    {"host stops at the fourth row", false, false, 3, -1, 0},
};

class ForeignAfterFailedWrite : public BenchTest, public testing::WithParamInterface<FailedCase> {};

TEST_P(ForeignAfterFailedWrite, IsStillRefusedByFileRead) {
    const FailedCase& c = GetParam();
    TempFile ini(AbsentFile{});
    HostDoubles_SetIniPath(ini.path().c_str());
    HGLOBAL record = PatternRecord(748, kSignature[FMT_PPM], 1, 3, 6);
    const std::vector<BYTE> before = RecordBytes(record);
    if (c.headerShort) inject::ShortCall(Api::Lwrite, 1, 4);
    if (c.rowShort) inject::ShortCall(Api::Lwrite, 3, 1);
    LONG stopRow = c.stopRow;
    Rows rows(6, std::vector<BYTE>(3, 0x21));
    write_support::ExportRun run = write_support::RunExport(
        FMT_PGM, record, rows, [=](LONG row) -> LONG_PTR { return row == stopRow ? -1 : 1; });

    EXPECT_EQ(run.result, c.wantResult) << "have " << run.result << ", want " << c.wantResult;
    if (c.wantGroup == 0) {
        ExpectNoReport();
        std::string want = "P5\n3 6\n255\n" + std::string(9, '\x21');
        EXPECT_EQ(run.file, want) << "have \"" << Shown(run.file) << "\", want \"" << Shown(want)
                                  << "\"";
    } else {
        ExpectOneReport(4021, 796, c.wantGroup);
    }
    EXPECT_EQ(RecordSize(record), 748u);
    EXPECT_EQ(LockCount(record), 0);
    EXPECT_TRUE(RecordBytes(record) == before) << "the record changed";

    HostDoubles_Reset();
    inject::Reset();
    TempFile file(run.file);
    RowCollector collector;
    LONG read = ImportRows(FMT_PGM, file.OpenRead(), record, collector);
    EXPECT_EQ(read, 0) << "have " << read << ", want 0";
    EXPECT_TRUE(collector.rows.empty());
    ExpectOneReport(4026, 795, 1);
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Writes, ForeignAfterFailedWrite, testing::ValuesIn(kFailedCases),
                         ByCaseName());

struct LockCase {
    const char* name;
    bool own;
    Api api;
    int nth;
    bool wantResized;
};

std::ostream& operator<<(std::ostream& out, const LockCase& c) { return out << c.name; }

const LockCase kLockCases[] = {
    {"own record cannot be locked", true, Api::GlobalLock, 1, false},
    {"foreign record cannot be locked", false, Api::GlobalLock, 1, false},
    {"foreign record cannot be resized", false, Api::GlobalReAlloc, 1, false},
    {"resized record cannot be locked", false, Api::GlobalLock, 2, true},
};

// FileWrite of a 740-byte PPM record whose lock or resize fails: nothing
// written, one report; the report's line.
int WriteUnreachableRecord(const LockCase& c) {
    TempFile ini("[K32_PPM]\r\nAsciiType=1\r\n");
    HostDoubles_SetIniPath(ini.path().c_str());
    uint32_t signature = c.own ? kSignature[FMT_PPM] : kForeignSignature;
    HGLOBAL record = PatternRecord(740, signature, 1, 2, 2);
    const std::vector<BYTE> before = RecordBytes(record);
    inject::FailCall(c.api, c.nth);

    write_support::ExportRun run = write_support::RunExport(FMT_PPM, record, Rows(2));

    EXPECT_EQ(run.result, 0) << "have " << run.result << ", want 0";
    EXPECT_EQ(run.file, "") << "have \"" << Shown(run.file) << "\"";
    EXPECT_TRUE(run.requests.empty());
    EXPECT_EQ(inject::Count(Api::Lwrite), 0);
    EXPECT_EQ(LockCount(record), 0);
    EXPECT_EQ(RecordSize(record), c.wantResized ? 748u : 740u);
    if (!c.wantResized) {
        EXPECT_TRUE(RecordBytes(record) == before) << "the record is as it was";
    }
    ExpectOneReport(1004, 796, 2);
    FreeHostRecord(record);
    return ReportLine();
}

class RecordThatCannotBeHad : public BenchTest, public testing::WithParamInterface<LockCase> {};

TEST_P(RecordThatCannotBeHad, WritesNothingAndReportsOnce) { WriteUnreachableRecord(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Records, RecordThatCannotBeHad, testing::ValuesIn(kLockCases),
                         ByCaseName());

TEST_F(WriteRecordTest, LockAndResizeFailuresReportFromTwoLines) {
    const int lockLine = WriteUnreachableRecord(kLockCases[0]);
    HostDoubles_Reset();
    inject::Reset();
    const int resizeLine = WriteUnreachableRecord(kLockCases[2]);
    EXPECT_NE(lockLine, resizeLine) << "a lock failure and a resize failure report from two lines";
}

}  // namespace
