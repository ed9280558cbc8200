// The host's record across calls: a FileWrite that does not complete leaves
// the record as the host handed it in, so that the next FileRead of the same
// record still reads its file; a record too short for a format is never that
// format's own, and no export reads or writes outside its block.
#include <cstring>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "host/report.h"
#include "write_support.h"

namespace {

using write_support::Rows;
using write_support::Shown;

// An ini file without any setting: foreign records are written binary.
class EmptyIni {
public:
    EmptyIni() { HostDoubles_SetIniPath(file_.path().c_str()); }

private:
    TempFile file_;
};

void ExpectSameBytes(const std::vector<BYTE>& have, const std::vector<BYTE>& want) {
    ASSERT_EQ(have.size(), want.size()) << "have " << have.size() << " bytes, want " << want.size();
    for (size_t i = 0; i < have.size(); ++i) {
        if (have[i] != want[i]) {
            ADD_FAILURE() << "byte " << i << ": have " << int(have[i]) << ", want " << int(want[i]);
            return;
        }
    }
}

void ExpectRows(const std::vector<DeliveredRow>& have, const Rows& want) {
    ASSERT_EQ(have.size(), want.size()) << "have " << have.size() << " rows, want " << want.size();
    for (size_t r = 0; r < have.size(); ++r) EXPECT_EQ(have[r].bytes, want[r]) << "row " << r;
}

// One report, or none when code is 0.
void ExpectReport(int code, int unit) {
    std::vector<Report> reports = Reports();
    if (code == 0) {
        EXPECT_TRUE(reports.empty()) << "have " << reports.size() << " reports, want none";
        return;
    }
    ASSERT_EQ(reports.size(), 1u) << "have " << reports.size() << " reports, want 1";
    EXPECT_EQ(reports[0].code, code) << "have code " << reports[0].code << ", want " << code;
    EXPECT_EQ(reports[0].unit, unit);
}

// A host record whose every byte is set, so that a stray write shows; the
// signature goes in where the block reaches that far.
HGLOBAL PatternRecord(size_t size, const char* signature, int32_t width, int32_t height) {
    HGLOBAL record = NewHostRecord(size);
    BYTE* data = static_cast<BYTE*>(GlobalLock(record));
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<BYTE>(i * 13 + 5);
    for (size_t i = 0; signature != nullptr && i < 4 && 730 + i < size; ++i) data[730 + i] = signature[i];
    if (size >= 600) {
        std::memcpy(data + write_support::kWidthAt, &width, 4);
        std::memcpy(data + write_support::kHeightAt, &height, 4);
    }
    GlobalUnlock(record);
    return record;
}

// A P5 file under maxValue 65535: two bytes per sample, rows [255 128] and [0 1].
const std::string kWideP5("P5 2 2 65535\n\xFF\xFF\x80\x00\x00\x00\x01\x00", 21);

struct FailedWriteCase {
    const char* name;
    FormatId owner;  // scans the file, and reads it again after the write
    std::string file;
    FormatId writer;
    Rows hostRows;
    Api api;  // the call that goes wrong
    int nth;  // 0: none
    long shortBy;  // 0: the call fails
    LONG stopRow;  // the host answers -1 for this row; -1 for never
    LONG wantResult;
    int wantCode;  // of the write's one report; 0 for none
    size_t wantSize;  // the record as handed in, or grown with zeros
    std::string wantFile;
    Rows wantRows;  // of the read after the write
};

const FailedWriteCase kFailedWrites[] = {
    {"PGM record to PBM FileWrite, header write fails", FMT_PGM, "P5 2 2 255\n\x01\x02\x03\x04",
     FMT_PBM, {{0x40}, {0x80}}, Api::Lwrite, 1, 0, -1, 0, ERR_WRITE, 748, "", {{1, 2}, {3, 4}}},
    {"own P5 record with maxValue 65535, header write fails", FMT_PGM, kWideP5, FMT_PGM,
     {{9, 8}, {7, 6}}, Api::Lwrite, 1, 0, -1, 0, ERR_WRITE, 748, "", {{255, 128}, {0, 1}}},
    {"own P5 record with maxValue 65535, second row one byte short", FMT_PGM, kWideP5, FMT_PGM,
     {{9, 8}, {7, 6}}, Api::Lwrite, 3, 1, -1, 0, ERR_WRITE, 748, "P5\n2 2\n255\n\x09\x08\x07",
     {{255, 128}, {0, 1}}},
    {"own P5 record with maxValue 65535, host stops at the second row", FMT_PGM, kWideP5, FMT_PGM,
     {{9, 8}, {7, 6}}, Api::Lwrite, 0, 0, 1, -1, 0, 748, "P5\n2 2\n255\n\x09\x08",
     {{255, 128}, {0, 1}}},
    {"PBM record to PGM FileWrite, header write fails: grows by zeros", FMT_PBM, "P4 8 2\n\x0F\xF0",
     FMT_PGM, {{1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}}, Api::Lwrite, 1, 0, -1, 0,
     ERR_WRITE, 748, "", {{0xF0}, {0x0F}}},
    {"PGM record with a comment to PPM FileWrite, first row write fails", FMT_PGM,
     "P5 # gray\n2 2 255\n\x01\x02\x03\x04", FMT_PPM, {{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}},
     Api::Lwrite, 2, 0, -1, 0, ERR_WRITE, 748, "P6\n2 2\n255\n", {{1, 2}, {3, 4}}},
    // The cut to PBM's size waits for the complete file; when it fails, the
    // host has the whole image in the file and is told the write failed.
    {"PPM record to PBM FileWrite, the cut after the write fails", FMT_PPM,
     "P6 1 2 255\n\x01\x02\x03\x04\x05\x06", FMT_PBM, {{0x80}, {0x00}}, Api::GlobalReAlloc, 1, 0,
     -1, 0, ERR_MEMORY, 748, "P4\n1 2\n\x7F\xFF", {{1, 2, 3}, {4, 5, 6}}},
};

class RecordAcrossCalls : public BenchTest {};

TEST_F(RecordAcrossCalls, FailedWriteLeavesTheRecordForTheNextRead) {
    for (const FailedWriteCase& c : kFailedWrites) {
        SCOPED_TRACE(c.name);
        HostDoubles_Reset();
        inject::Reset();
        TempFile file(c.file);
        HFILE handle = file.OpenRead();
        LONG_PTR scan = Exports(c.owner).GetFileData(handle, 0, 0, 0);
        ASSERT_TRUE(scan != 0 && scan != -1) << "the scan refuses the file";
        HGLOBAL record = reinterpret_cast<HGLOBAL>(scan);
        const std::vector<BYTE> before = RecordBytes(record);

        HostDoubles_Reset();
        inject::Reset();
        EmptyIni ini;
        if (c.nth > 0 && c.shortBy > 0) inject::ShortBy(c.api, c.nth, c.shortBy);
        if (c.nth > 0 && c.shortBy == 0) inject::FailCall(c.api, c.nth);
        const LONG stopRow = c.stopRow;
        write_support::ExportRun run = write_support::RunExport(
            c.writer, record, c.hostRows, [=](LONG row) -> LONG_PTR { return row == stopRow ? -1 : 1; });
        EXPECT_EQ(run.result, c.wantResult) << "have " << run.result << ", want " << c.wantResult;
        ExpectReport(c.wantCode, UNIT_WRITE);
        EXPECT_EQ(run.file, c.wantFile) << "have \"" << Shown(run.file) << "\", want \""
                                        << Shown(c.wantFile) << "\"";
        std::vector<BYTE> want = before;
        want.resize(c.wantSize, 0);
        ExpectSameBytes(RecordBytes(record), want);
        EXPECT_EQ(LockCount(record), 0);

        HostDoubles_Reset();
        inject::Reset();
        RowCollector collector;
        LONG read = ImportRows(c.owner, handle, record, collector);
        EXPECT_EQ(read, 1) << "have " << read << ", want 1";
        ExpectReport(0, UNIT_READ);
        ExpectRows(collector.rows, c.wantRows);
        FreeScannedRecord(record);
    }
}

// The cut of a longer foreign record is the last change of a completed write:
// nothing of the record is locked after it, so a lock that would fail there
// cannot turn a complete file and an adopted record into a failed write with
// a record cut short.
TEST_F(RecordAcrossCalls, CutRecordNeedsNoLockAfterTheCut) {
    TempFile file("P6 1 2 255\n\x01\x02\x03\x04\x05\x06");
    LONG_PTR scan = Exports(FMT_PPM).GetFileData(file.OpenRead(), 0, 0, 0);
    ASSERT_TRUE(scan != 0 && scan != -1) << "the scan refuses the file";
    HGLOBAL record = reinterpret_cast<HGLOBAL>(scan);

    HostDoubles_Reset();
    inject::Reset();
    EmptyIni ini;
    inject::FailCall(Api::GlobalLock, 2);
    write_support::ExportRun run = write_support::RunExport(FMT_PBM, record, {{0x80}, {0x00}});
    EXPECT_EQ(run.result, 1) << "have " << run.result << ", want 1";
    ExpectReport(0, UNIT_WRITE);
    EXPECT_EQ(run.file, "P4\n1 2\n\x7F\xFF");
    EXPECT_EQ(RecordSize(record), 744u);
    EXPECT_EQ(static_cast<uint32_t>(RecordField32(record, write_support::kSignatureAt)),
              Format(FMT_PBM).signature);
    EXPECT_EQ(RecordField32(record, 740), 7) << "dataOffset";
    EXPECT_EQ(LockCount(record), 0);
    FreeScannedRecord(record);
}

struct GrowCase {
    const char* name;
    FormatId writer;
    size_t size;
    const char* signature;  // null: the pattern's bytes
    Api api;
    int nth;        // fails; 0 for none
    LONG stopRow;   // -1 for never
    LONG wantResult;
    int wantCode;
};

// A record that had to grow before the file was written holds, after a failed
// write, what it held and zero bytes where it grew.
TEST_F(RecordAcrossCalls, GrownRecordIsZeroWhereItGrew) {
    const GrowCase cases[] = {
        {"16-byte record to PPM, header write fails", FMT_PPM, 16, nullptr, Api::Lwrite, 1, -1, 0,
         ERR_WRITE},
        {"740-byte record to PGM, host stops at the first row", FMT_PGM, 740, nullptr, Api::Lwrite, 0,
         0, -1, 0},
        {"743 bytes signed PBMF to PBM, first row write fails", FMT_PBM, 743, "PBMF", Api::Lwrite, 2,
         -1, 0, ERR_WRITE},
    };
    for (const GrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        HostDoubles_Reset();
        inject::Reset();
        EmptyIni ini;
        HGLOBAL record = PatternRecord(c.size, c.signature, 2, 2);
        const std::vector<BYTE> before = RecordBytes(record);
        if (c.nth > 0) inject::FailCall(c.api, c.nth);
        const LONG stopRow = c.stopRow;
        write_support::ExportRun run = write_support::RunExport(
            c.writer, record, Rows(2, std::vector<BYTE>(6, 0x55)),
            [=](LONG row) -> LONG_PTR { return row == stopRow ? -1 : 1; });
        EXPECT_EQ(run.result, c.wantResult) << "have " << run.result << ", want " << c.wantResult;
        ExpectReport(c.wantCode, UNIT_WRITE);
        std::vector<BYTE> want = before;
        want.resize(Format(c.writer).recordSize, 0);
        ExpectSameBytes(RecordBytes(record), want);
        EXPECT_EQ(LockCount(record), 0);
        FreeHostRecord(record);
    }
}

struct ShortRecordCase {
    const char* name;
    FormatId format;
    size_t size;
    const char* signature;  // as far as the block reaches; null for none
};

// Short of the format's whole record (744 PBM, 748 PGM and PPM), whatever the
// signature says.
const ShortRecordCase kShortRecords[] = {
    {"16 bytes to PBM", FMT_PBM, 16, nullptr},
    {"16 bytes to PGM", FMT_PGM, 16, nullptr},
    {"16 bytes to PPM", FMT_PPM, 16, nullptr},
    {"733 bytes, PGMF cut by the block's end", FMT_PGM, 733, "PGMF"},
    {"736 bytes with PGMF", FMT_PGM, 736, "PGMF"},
    {"743 bytes with PBMF", FMT_PBM, 743, "PBMF"},
    {"747 bytes with PPMF", FMT_PPM, 747, "PPMF"},
};

TEST_F(RecordAcrossCalls, ShortRecordIsRefusedByFileRead) {
    for (const ShortRecordCase& c : kShortRecords) {
        SCOPED_TRACE(c.name);
        HostDoubles_Reset();
        inject::Reset();
        HGLOBAL record = PatternRecord(c.size, c.signature, 2, 1);
        const std::vector<BYTE> before = RecordBytes(record);
        TempFile file(std::string(64, '\x11'));
        RowCollector collector;
        LONG read = ImportRows(c.format, file.OpenRead(), record, collector);
        EXPECT_EQ(read, 0) << "have " << read << ", want 0";
        ExpectReport(ERR_UNSUPPORTED, UNIT_READ);
        EXPECT_TRUE(collector.rows.empty());
        EXPECT_EQ(inject::Count(Api::Lread), 0);
        EXPECT_EQ(inject::Count(Api::Llseek), 0);
        EXPECT_EQ(inject::Count(Api::GlobalAlloc), 0);
        EXPECT_EQ(RecordBytes(record), before);
        EXPECT_EQ(LockCount(record), 0);
        FreeHostRecord(record);
    }
}

void Put32(std::vector<BYTE>& bytes, uint32_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A short record is adopted as any foreign one: grown to the format's size,
// written in the stored variant (binary here), then the format's own; the
// file it describes reads back as written.
TEST_F(RecordAcrossCalls, ShortRecordIsAdoptedByFileWrite) {
    for (const ShortRecordCase& c : kShortRecords) {
        SCOPED_TRACE(c.name);
        HostDoubles_Reset();
        inject::Reset();
        EmptyIni ini;
        const FormatConstants& format = Format(c.format);
        HGLOBAL record = PatternRecord(c.size, c.signature, 2, 2);
        const std::vector<BYTE> before = RecordBytes(record);
        const bool sized = c.size >= 600;  // else width and height are the grown zeros
        Rows rows;
        if (sized) rows.assign(2, std::vector<BYTE>(HostRowBytes(format, 2), 0x3C));
        write_support::ExportRun run = write_support::RunExport(c.format, record, rows);
        EXPECT_EQ(run.result, 1) << "have " << run.result << ", want 1";
        ExpectReport(0, UNIT_WRITE);
        EXPECT_EQ(inject::Count(Api::GlobalReAlloc), 1);
        const std::string header = std::string("P") + format.binaryDigit +
                                   (sized ? "\n2 2\n" : "\n0 0\n") +
                                   (format.headerNumbers == 3 ? "255\n" : "");
        EXPECT_EQ(run.file.compare(0, header.size(), header), 0)
            << "have \"" << Shown(run.file) << "\", want it to begin \"" << Shown(header) << "\"";

        std::vector<BYTE> want = before;
        want.resize(format.recordSize, 0);
        Put32(want, write_support::kPrivateSizeAt, format.privateSize);
        if (format.headerNumbers == 3) Put32(want, 740, 255);
        Put32(want, format.dataOffsetAt, static_cast<int32_t>(header.size()));
        Put32(want, 572, 1);
        for (uint32_t offset : {576u, 580u, 584u, 616u, 648u, 652u}) Put32(want, offset, 0);
        want[682] = want[683] = 0;
        std::memcpy(want.data() + write_support::kSignatureAt, &format.signature, 4);
        want[write_support::kPrivateVersionAt] = 400 & 0xFF;
        want[write_support::kPrivateVersionAt + 1] = 400 >> 8;
        Put32(want, write_support::kAsciiTypeAt, 0);
        ExpectSameBytes(RecordBytes(record), want);

        HostDoubles_Reset();
        inject::Reset();
        TempFile written(run.file);
        RowCollector collector;
        EXPECT_EQ(ImportRows(c.format, written.OpenRead(), record, collector), 1);
        ExpectReport(0, UNIT_READ);
        Rows wantRows;
        for (const std::vector<BYTE>& row : rows)
            wantRows.push_back(write_support::PixelBits(row, c.format, 2));
        Rows haveRows;
        for (const DeliveredRow& row : collector.rows)
            haveRows.push_back(write_support::PixelBits(row.bytes, c.format, 2));
        EXPECT_EQ(haveRows, wantRows);
        FreeHostRecord(record);
    }
}

}  // namespace
