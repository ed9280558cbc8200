// What FileWrite does with the host's FileData record: own records keep their
// variant and size, foreign ones are adopted and take the stored setting, the
// bookkeeping of a completed write, and records after a failure.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "write_support.h"

namespace {

using write_support::Rows;
using write_support::Shown;

constexpr uint32_t kMaxValueAt = 740;
constexpr uint32_t kCleared[] = {576, 580, 584, 616, 648, 652};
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
    SetRecordField32(record, write_support::kSignatureAt, static_cast<int32_t>(signature));
    SetRecordField32(record, write_support::kAsciiTypeAt, asciiType);
    SetRecordField32(record, write_support::kWidthAt, width);
    SetRecordField32(record, write_support::kHeightAt, height);
    return record;
}

// The host's ini file holding `contents`, or none at all.
class IniFile {
public:
    explicit IniFile(const char* contents) : file_(contents != nullptr ? contents : "") {
        if (contents == nullptr) std::remove(file_.path().c_str());
        HostDoubles_SetIniPath(file_.path().c_str());
    }
    void Set(const char* contents) { WriteWholeFile(file_.path(), contents); }

private:
    TempFile file_;
};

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
    const FormatConstants& format = Format(c.format);
    bytes.resize(c.wantSize, 0);
    if (!c.own) Put32(bytes, write_support::kPrivateSizeAt, static_cast<uint32_t>(format.privateSize));
    if (c.format != FMT_PBM) Put32(bytes, kMaxValueAt, 255);
    Put32(bytes, format.dataOffsetAt, static_cast<uint32_t>(c.wantHeader.size()));
    Put32(bytes, 572, 1);
    for (uint32_t offset : kCleared) Put32(bytes, offset, 0);
    Put16(bytes, 682, 0);
    if (!c.own) {
        Put32(bytes, write_support::kSignatureAt, format.signature);
        Put16(bytes, write_support::kPrivateVersionAt, 400);
        Put32(bytes, write_support::kAsciiTypeAt, c.wantHeader[1] <= '3' ? 1 : 0);
    }
    return bytes;
}

class WriteRecordTest : public BenchTest {};

TEST_F(WriteRecordTest, OwnAndForeignRecords) {
    for (const RecordCase& c : kRecordCases) {
        SCOPED_TRACE(c.name);
        HostDoubles_Reset();
        inject::Reset();
        IniFile ini(c.setting);
        uint32_t signature = c.own ? Format(c.format).signature : kForeignSignature;
        HGLOBAL record = PatternRecord(c.size, signature, c.asciiType, 3, 2);
        if (c.size >= kMaxValueAt + 4) SetRecordField32(record, kMaxValueAt, c.maxValue);
        const std::vector<BYTE> before = RecordBytes(record);
        Rows rows(2, std::vector<BYTE>(9, 0x42));

        write_support::ExportRun run = write_support::RunExport(c.format, record, rows);

        EXPECT_EQ(run.result, 1) << "have " << run.result << ", want 1";
        EXPECT_TRUE(Reports().empty());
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
}

// Once written, a foreign record is the format's own: the next write neither
// resizes it nor asks for the setting again.
TEST_F(WriteRecordTest, AdoptedRecordIsOwnNextTime) {
    IniFile ini("[K32_PGM]\r\nAsciiType=1\r\n");
    HGLOBAL record = PatternRecord(760, kForeignSignature, 0, 2, 1);
    Rows rows{{10, 20}};
    write_support::ExportRun first = write_support::RunExport(FMT_PGM, record, rows);
    ASSERT_EQ(first.result, 1);
    EXPECT_EQ(first.file, "P2\n2 1\n255\n10 20 \n");
    ini.Set("[K32_PGM]\r\nAsciiType=0\r\n");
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
TEST_F(WriteRecordTest, ForeignAfterFailedWrite) {
    struct FailedCase {
        const char* name;
        bool headerShort;  // the header write comes up short
        bool rowShort;     // the second row's write comes up short
        LONG stopRow;      // the host stops here with -1; negative for no stop
        LONG wantResult;
        size_t wantReports;
    };
    const FailedCase cases[] = {
        {"header short", true, false, -1, 0, 1},
        {"row short", false, true, -1, 0, 1},
        {"host stops at the fourth row", false, false, 3, -1, 0},
    };
    for (const FailedCase& c : cases) {
        SCOPED_TRACE(c.name);
        HostDoubles_Reset();
        inject::Reset();
        IniFile ini(nullptr);
        HGLOBAL record = PatternRecord(748, Format(FMT_PPM).signature, 1, 3, 6);
        const std::vector<BYTE> before = RecordBytes(record);
        if (c.headerShort) inject::ShortCall(Api::Lwrite, 1, 4);
        if (c.rowShort) inject::ShortCall(Api::Lwrite, 3, 1);
        LONG stopRow = c.stopRow;
        Rows rows(6, std::vector<BYTE>(3, 0x21));
        write_support::ExportRun run = write_support::RunExport(
            FMT_PGM, record, rows, [=](LONG row) -> LONG_PTR { return row == stopRow ? -1 : 1; });

        EXPECT_EQ(run.result, c.wantResult) << "have " << run.result << ", want " << c.wantResult;
        EXPECT_EQ(Reports().size(), c.wantReports);
        if (c.stopRow >= 0) {
            std::string want = "P5\n3 6\n255\n" + std::string(9, '\x21');
            EXPECT_EQ(run.file, want) << "have \"" << Shown(run.file) << "\", want \"" << Shown(want)
                                      << "\"";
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
        std::vector<Report> reports = Reports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].code, 4026) << "have " << reports[0].code << ", want 4026";
        FreeHostRecord(record);
    }
}

TEST_F(WriteRecordTest, RecordThatCannotBeHad) {
    struct LockCase {
        const char* name;
        bool own;
        Api api;
        int nth;
        bool wantResized;
    };
    const LockCase cases[] = {
        {"own record cannot be locked", true, Api::GlobalLock, 1, false},
        {"foreign record cannot be locked", false, Api::GlobalLock, 1, false},
        {"foreign record cannot be resized", false, Api::GlobalReAlloc, 1, false},
        {"resized record cannot be locked", false, Api::GlobalLock, 2, true},
    };
    std::vector<int> lines;
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        HostDoubles_Reset();
        inject::Reset();
        IniFile ini("[K32_PPM]\r\nAsciiType=1\r\n");
        uint32_t signature = c.own ? Format(FMT_PPM).signature : kForeignSignature;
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
        std::vector<Report> reports = Reports();
        ASSERT_EQ(reports.size(), 1u) << "have " << reports.size() << " reports, want 1";
        EXPECT_EQ(reports[0].reserved1, 0);
        EXPECT_EQ(reports[0].code, 1004) << "have " << reports[0].code << ", want 1004";
        EXPECT_EQ(reports[0].reserved2, 0);
        EXPECT_EQ(reports[0].unit, 796) << "have " << reports[0].unit << ", want 796";
        EXPECT_EQ(reports[0].group, 2) << "have " << reports[0].group << ", want 2";
        lines.push_back(reports[0].line);
        FreeHostRecord(record);
    }
    EXPECT_NE(lines[0], lines[2]) << "a lock failure and a resize failure report from two lines";
}

}  // namespace
