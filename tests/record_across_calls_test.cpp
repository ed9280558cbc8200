// The host's record across calls: a FileWrite that does not complete leaves
// the record as the host handed it in, so that the next FileRead of the same
// record still reads its file; a record too short for a format is never that
// format's own, and no export reads or writes outside its block.
#include <cstring>
#include <string>
#include <vector>

#include "harness/format_names.h"
#include "harness/harness.h"
#include "hostapi/report.h"
#include "write_support.h"

namespace {

using namespace offsets;

// Points the host at an empty ini file: foreign records are written binary.
void UseEmptyIni(const TempFile& ini) { HostDoubles_SetIniPath(ini.path().c_str()); }

void ExpectRows(const std::vector<DeliveredRow>& have, const Rows& want) {
    ASSERT_EQ(have.size(), want.size()) << "have " << have.size() << " rows, want " << want.size();
    for (size_t r = 0; r < have.size(); ++r) EXPECT_EQ(have[r].bytes, want[r]) << "row " << r;
}

// A host record whose every byte is set, so that a stray write shows; the
// signature goes in where the block reaches that far.
HGLOBAL PatternRecord(size_t size, const char* signature, int32_t width, int32_t height) {
    HGLOBAL record = NewHostRecord(size);
    BYTE* data = static_cast<BYTE*>(GlobalLock(record));
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<BYTE>(i * 13 + 5);
    for (size_t i = 0; signature != nullptr && i < 4 && kSignatureAt + i < size; ++i)
        data[kSignatureAt + i] = signature[i];
    if (size >= 600) {
        std::memcpy(data + kWidthAt, &width, 4);
        std::memcpy(data + kHeightAt, &height, 4);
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
    int wantGroup;
    size_t wantSize;  // the record as handed in, or grown with zeros
    std::string wantFile;
    Rows wantRows;  // of the read after the write
};

std::ostream& operator<<(std::ostream& out, const FailedWriteCase& c) { return out << c.name; }

const FailedWriteCase kFailedWrites[] = {
    {"PGM record to PBM FileWrite, header write fails", FMT_PGM, "P5 2 2 255\n\x01\x02\x03\x04",
     FMT_PBM, {{0x40}, {0x80}}, Api::Lwrite, 1, 0, -1, 0, ERR_WRITE, 2, 748, "", {{1, 2}, {3, 4}}},
    {"own P5 record with maxValue 65535, header write fails", FMT_PGM, kWideP5, FMT_PGM,
     {{9, 8}, {7, 6}}, Api::Lwrite, 1, 0, -1, 0, ERR_WRITE, 2, 748, "", {{255, 128}, {0, 1}}},
    {"own P5 record with maxValue 65535, second row one byte short", FMT_PGM, kWideP5, FMT_PGM,
     {{9, 8}, {7, 6}}, Api::Lwrite, 3, 1, -1, 0, ERR_WRITE, 4, 748, "P5\n2 2\n255\n\x09\x08\x07",
     {{255, 128}, {0, 1}}},
    {"own P5 record with maxValue 65535, host stops at the second row", FMT_PGM, kWideP5, FMT_PGM,
     {{9, 8}, {7, 6}}, Api::Lwrite, 0, 0, 1, -1, 0, 0, 748, "P5\n2 2\n255\n\x09\x08",
     {{255, 128}, {0, 1}}},
    {"PBM record to PGM FileWrite, header write fails: grows by zeros", FMT_PBM, "P4 8 2\n\x0F\xF0",
     FMT_PGM, {{1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}}, Api::Lwrite, 1, 0, -1, 0,
     ERR_WRITE, 2, 748, "", {{0xF0}, {0x0F}}},
    {"PGM record with a comment to PPM FileWrite, first row write fails", FMT_PGM,
     "P5 # gray\n2 2 255\n\x01\x02\x03\x04", FMT_PPM, {{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}},
     Api::Lwrite, 2, 0, -1, 0, ERR_WRITE, 4, 748, "P6\n2 2\n255\n", {{1, 2}, {3, 4}}},
    // The cut to PBM's size waits for the complete file; when it fails, the
    // host has the whole image in the file and is told the write failed.
    {"PPM record to PBM FileWrite, the cut after the write fails", FMT_PPM,
     "P6 1 2 255\n\x01\x02\x03\x04\x05\x06", FMT_PBM, {{0x80}, {0x00}}, Api::GlobalReAlloc, 1, 0,
     -1, 0, ERR_MEMORY, 2, 748, "P4\n1 2\n\x7F\xFF", {{1, 2, 3}, {4, 5, 6}}},
    // A foreign record of the format's size is resized once the file is complete too.
    {"PPM record to PGM FileWrite, the resize after the write fails", FMT_PPM,
     "P6 1 2 255\n\x01\x02\x03\x04\x05\x06", FMT_PGM, {{7}, {8}}, Api::GlobalReAlloc, 1, 0, -1, 0,
     ERR_MEMORY, 2, 748, "P5\n1 2\n255\n\x07\x08", {{1, 2, 3}, {4, 5, 6}}},
};

class FailedWrite : public BenchTest, public testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWrite, LeavesTheRecordForTheNextRead) {
    const FailedWriteCase& c = GetParam();
    TempFile file(c.file);
    HFILE handle = file.OpenRead();
    LONG_PTR scan = Exports(c.owner).GetFileData(handle, 0, 0, 0);
    ASSERT_TRUE(IsScanRecord(scan)) << "the scan refuses the file";
    HGLOBAL record = reinterpret_cast<HGLOBAL>(scan);
    const std::vector<BYTE> before = RecordBytes(record);

    HostDoubles_Reset();
    inject::Reset();
    TempFile ini;
    UseEmptyIni(ini);
    if (c.nth > 0 && c.shortBy > 0) inject::ShortBy(c.api, c.nth, c.shortBy);
    if (c.nth > 0 && c.shortBy == 0) inject::FailCall(c.api, c.nth);
    const LONG stopRow = c.stopRow;
    write_support::ExportRun run = write_support::RunExport(
        c.writer, record, c.hostRows, [=](LONG row) -> LONG_PTR { return row == stopRow ? -1 : 1; });
    EXPECT_EQ(run.result, c.wantResult) << "have " << run.result << ", want " << c.wantResult;
    if (c.wantCode == 0) {
        ExpectNoReport();
    } else {
        ExpectOneReport(c.wantCode, 796, c.wantGroup);
    }
    EXPECT_EQ(run.file, c.wantFile) << "have \"" << Shown(run.file) << "\", want \""
                                    << Shown(c.wantFile) << "\"";
    std::vector<BYTE> want = before;
    want.resize(c.wantSize, 0);
    EXPECT_EQ(FirstDifference(RecordBytes(record), want), "");
    EXPECT_EQ(LockCount(record), 0);

    HostDoubles_Reset();
    inject::Reset();
    RowCollector collector;
    LONG read = ImportRows(c.owner, handle, record, collector);
    EXPECT_EQ(read, 1) << "have " << read << ", want 1";
    ExpectNoReport();
    ExpectRows(collector.rows, c.wantRows);
    FreeScannedRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Records, FailedWrite, testing::ValuesIn(kFailedWrites), ByCaseName());

class RecordAcrossCalls : public BenchTest {};

// The cut of a longer foreign record is the last change of a completed write:
// nothing of the record is locked after it, so a lock that would fail there
// cannot turn a complete file and an adopted record into a failed write with
// a record cut short.
TEST_F(RecordAcrossCalls, CutRecordNeedsNoLockAfterTheCut) {
    TempFile file("P6 1 2 255\n\x01\x02\x03\x04\x05\x06");
    LONG_PTR scan = Exports(FMT_PPM).GetFileData(file.OpenRead(), 0, 0, 0);
    ASSERT_TRUE(IsScanRecord(scan)) << "the scan refuses the file";
    HGLOBAL record = reinterpret_cast<HGLOBAL>(scan);

    HostDoubles_Reset();
    inject::Reset();
    TempFile ini;
    UseEmptyIni(ini);
    inject::FailCall(Api::GlobalLock, 2);
    write_support::ExportRun run = write_support::RunExport(FMT_PBM, record, {{0x80}, {0x00}});
    EXPECT_EQ(run.result, 1) << "have " << run.result << ", want 1";
    ExpectNoReport();
    EXPECT_EQ(run.file, "P4\n1 2\n\x7F\xFF");
    EXPECT_EQ(RecordSize(record), 744u);
    EXPECT_EQ(static_cast<uint32_t>(RecordField32(record, kSignatureAt)), kSignature[FMT_PBM]);
    EXPECT_EQ(RecordField32(record, kDataOffsetAt[FMT_PBM]), 7) << "dataOffset";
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
    int wantCode;   // 0 for no report
    int wantGroup;
};

std::ostream& operator<<(std::ostream& out, const GrowCase& c) { return out << c.name; }

const GrowCase kGrowCases[] = {
    {"16-byte record to PPM, header write fails", FMT_PPM, 16, nullptr, Api::Lwrite, 1, -1, 0,
     ERR_WRITE, 2},
    {"740-byte record to PGM, host stops at the first row", FMT_PGM, 740, nullptr, Api::Lwrite, 0,
     0, -1, 0, 0},
    {"743 bytes signed PBMF to PBM, first row write fails", FMT_PBM, 743, "PBMF", Api::Lwrite, 2,
     -1, 0, ERR_WRITE, 4},
};

// A record that had to grow before the file was written holds, after a failed
// write, what it held and zero bytes where it grew.
class GrownRecord : public BenchTest, public testing::WithParamInterface<GrowCase> {};

TEST_P(GrownRecord, IsZeroWhereItGrew) {
    const GrowCase& c = GetParam();
    TempFile ini;
    UseEmptyIni(ini);
    HGLOBAL record = PatternRecord(c.size, c.signature, 2, 2);
    const std::vector<BYTE> before = RecordBytes(record);
    if (c.nth > 0) inject::FailCall(c.api, c.nth);
    const LONG stopRow = c.stopRow;
    write_support::ExportRun run = write_support::RunExport(
        c.writer, record, Rows(2, std::vector<BYTE>(6, 0x55)),
        [=](LONG row) -> LONG_PTR { return row == stopRow ? -1 : 1; });
    EXPECT_EQ(run.result, c.wantResult) << "have " << run.result << ", want " << c.wantResult;
    if (c.wantCode == 0) {
        ExpectNoReport();
    } else {
        ExpectOneReport(c.wantCode, 796, c.wantGroup);
    }
    std::vector<BYTE> want = before;
    want.resize(kRecordSize[c.writer], 0);
    EXPECT_EQ(FirstDifference(RecordBytes(record), want), "");
    EXPECT_EQ(LockCount(record), 0);
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Records, GrownRecord, testing::ValuesIn(kGrowCases), ByCaseName());

struct ShortRecordCase {
    const char* name;
    FormatId format;
    size_t size;
    const char* signature;  // as far as the block reaches; null for none
};

std::ostream& operator<<(std::ostream& out, const ShortRecordCase& c) { return out << c.name; }

// Short of the format's whole record (744 PBM, 748 PGM and PPM), whatever the
// signature says. From 740 bytes on the block holds asciiType (736 to 739).
const ShortRecordCase kShortRecords[] = {
    {"16 bytes to PBM", FMT_PBM, 16, nullptr},
    {"16 bytes to PGM", FMT_PGM, 16, nullptr},
    {"16 bytes to PPM", FMT_PPM, 16, nullptr},
    {"733 bytes, PGMF cut by the block's end", FMT_PGM, 733, "PGMF"},
    {"736 bytes with PGMF", FMT_PGM, 736, "PGMF"},
    {"739 bytes with PGMF, asciiType cut by the block's end", FMT_PGM, 739, "PGMF"},
    {"743 bytes with PBMF", FMT_PBM, 743, "PBMF"},
    {"744 bytes with PGMF", FMT_PGM, 744, "PGMF"},
    {"747 bytes with PPMF", FMT_PPM, 747, "PPMF"},
    {"744 bytes with PPMF to PGM", FMT_PGM, 744, "PPMF"},
};

class ShortRecord : public BenchTest, public testing::WithParamInterface<ShortRecordCase> {};

TEST_P(ShortRecord, IsRefusedByFileRead) {
    const ShortRecordCase& c = GetParam();
    HGLOBAL record = PatternRecord(c.size, c.signature, 2, 1);
    const std::vector<BYTE> before = RecordBytes(record);
    TempFile file(std::string(64, '\x11'));
    RowCollector collector;
    LONG read = ImportRows(c.format, file.OpenRead(), record, collector);
    EXPECT_EQ(read, 0) << "have " << read << ", want 0";
    ExpectOneReport(ERR_UNSUPPORTED, 795, 1);
    EXPECT_TRUE(collector.rows.empty());
    EXPECT_EQ(inject::Count(Api::Lread), 0);
    EXPECT_EQ(inject::Count(Api::Llseek), 0);
    EXPECT_EQ(inject::Count(Api::GlobalAlloc), 0);
    EXPECT_EQ(RecordBytes(record), before);
    EXPECT_EQ(LockCount(record), 0);
    FreeHostRecord(record);
}

void Put32(std::vector<BYTE>& bytes, uint32_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A short record is adopted as any foreign one: grown to the format's size,
// written in the stored variant (binary here), then the format's own; the
// file it describes reads back as written. One that carries the format's
// signature and holds its asciiType (the pattern's, not 0) keeps that
// variant, and its asciiType.
TEST_P(ShortRecord, IsAdoptedByFileWrite) {
    const ShortRecordCase& c = GetParam();
    TempFile ini;
    UseEmptyIni(ini);
    HGLOBAL record = PatternRecord(c.size, c.signature, 2, 2);
    const std::vector<BYTE> before = RecordBytes(record);
    const bool sized = c.size >= 600;  // else width and height are the grown zeros
    const bool keepsVariant = c.signature != nullptr && c.size >= kAsciiTypeAt + 4 &&
                              std::memcmp(c.signature, &kSignature[c.format], 4) == 0;
    Rows rows;
    if (sized) rows = FilledRows(c.format, 2, 2, 0x3C);
    write_support::ExportRun run = write_support::RunExport(c.format, record, rows);
    EXPECT_EQ(run.result, 1) << "have " << run.result << ", want 1";
    ExpectNoReport();
    EXPECT_EQ(inject::Count(Api::GlobalReAlloc), 1);
    const bool hasMaxValue = c.format != FMT_PBM;
    const char* const magic = keepsVariant ? kTextMagics[c.format] : kBinaryMagics[c.format];
    const std::string header = std::string(magic) +
                               (sized ? "\n2 2\n" : "\n0 0\n") + (hasMaxValue ? "255\n" : "");
    EXPECT_EQ(run.file.compare(0, header.size(), header), 0)
        << "have \"" << Shown(run.file) << "\", want it to begin \"" << Shown(header) << "\"";

    std::vector<BYTE> want = before;
    want.resize(kRecordSize[c.format], 0);
    Put32(want, kPrivateSizeAt, kPrivateSize[c.format]);
    if (hasMaxValue) Put32(want, kMaxValueAt, 255);
    Put32(want, kDataOffsetAt[c.format], static_cast<int32_t>(header.size()));
    Put32(want, kWrittenAt, 1);
    for (uint32_t offset : kClearedOnWrite) Put32(want, offset, 0);
    want[kClearedWordAt] = want[kClearedWordAt + 1] = 0;
    Put32(want, kSignatureAt, static_cast<int32_t>(kSignature[c.format]));
    want[kPrivateVersionAt] = kPrivateVersion & 0xFF;
    want[kPrivateVersionAt + 1] = kPrivateVersion >> 8;
    if (!keepsVariant) Put32(want, kAsciiTypeAt, 0);
    EXPECT_EQ(FirstDifference(RecordBytes(record), want), "");

    HostDoubles_Reset();
    inject::Reset();
    TempFile written(run.file);
    RowCollector collector;
    EXPECT_EQ(ImportRows(c.format, written.OpenRead(), record, collector), 1);
    ExpectNoReport();
    Rows wantRows;
    for (const std::vector<BYTE>& row : rows) wantRows.push_back(PixelBits(row, c.format, 2));
    Rows haveRows;
    for (const DeliveredRow& row : collector.rows) haveRows.push_back(PixelBits(row.bytes, c.format, 2));
    EXPECT_EQ(haveRows, wantRows);
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Records, ShortRecord, testing::ValuesIn(kShortRecords), ByCaseName());

}  // namespace
