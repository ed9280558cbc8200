// Every call of the scan, the readers and the writers that can fail is made to
// fail in turn, and every read and write to come up one byte short and to
// bring one byte at most: one undisturbed run counts the calls, then one run
// per call. Each run must end with the operation's failure result and exactly
// one report of the call's kind from its site, nothing allocated or locked
// left behind, no row or byte that differs from the undisturbed run, the rows
// delivered before a failed read, and the record as it was handed in (a
// foreign one still foreign). A seek whose result the module does not examine
// may fail too: the operation then ends either way, cleanly. A read behind
// the scan's window that fails is read again a byte at a time: the scan
// gives its record as before.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "harness/checks.h"
#include "harness/harness.h"
#include "harness/images.h"
#include "harness/record_offsets.h"
#include "harness/test_names.h"
#include "hostapi/report.h"
#include "write_support.h"

namespace {

using namespace offsets;

enum class Stage { SCAN, READ, WRITE };

struct Operation {
    std::string name;
    Stage stage;
    FormatId format;
    std::string file;   // scan and read: the file
    int32_t asciiType;  // write: the record's variant
    int32_t width;      // write
    int32_t height;     // write
    size_t foreignSize;  // write: a record of this size with another module's signature; 0: own
    size_t rowsPerFill;  // text read: rows each fill of the reader brings; 0 when they do not align
};

std::ostream& operator<<(std::ostream& out, const Operation& op) { return out << op.name; }

Operation Scan(const char* name, FormatId format, const std::string& file) {
    return {name, Stage::SCAN, format, file, 0, 0, 0, 0, 0};
}
Operation Read(const char* name, FormatId format, const std::string& file, size_t rowsPerFill = 0) {
    return {name, Stage::READ, format, file, 0, 0, 0, 0, rowsPerFill};
}
constexpr uint32_t kForeignSignature = 0x464D5858;  // "XXMF"
constexpr size_t kForeignSize = 740;  // smaller than every format's own record

Operation Write(const char* name, FormatId format, int32_t asciiType, int32_t width, int32_t height,
                size_t foreignSize = 0) {
    return {name, Stage::WRITE, format, "", asciiType, width, height, foreignSize, 0};
}

struct Injected {
    Api api;
    int code[3];  // what the module reports when the call fails, in the scan, a read, a write
};

// A record that cannot be locked is a memory failure, except to FileRead,
// which refuses it as it refuses a foreign one.
const Injected kInjected[] = {
    {Api::GlobalAlloc, {ERR_MEMORY, ERR_MEMORY, ERR_MEMORY}},
    {Api::GlobalReAlloc, {ERR_MEMORY, ERR_MEMORY, ERR_MEMORY}},
    {Api::GlobalLock, {ERR_MEMORY, ERR_UNSUPPORTED, ERR_MEMORY}},
    {Api::CreatePalette, {ERR_MEMORY, ERR_MEMORY, ERR_MEMORY}},
    {Api::Lread, {ERR_READ, ERR_READ, ERR_READ}},
    {Api::Lwrite, {ERR_WRITE, ERR_WRITE, ERR_WRITE}},
    {Api::Llseek, {ERR_READ, ERR_READ, ERR_WRITE}},
    {Api::GetFileSize, {ERR_READ, ERR_READ, ERR_READ}},
};

const char* ApiName(Api api) {
    switch (api) {
        case Api::GlobalAlloc: return "GlobalAlloc";
        case Api::GlobalReAlloc: return "GlobalReAlloc";
        case Api::GlobalLock: return "GlobalLock";
        case Api::CreatePalette: return "CreatePalette";
        case Api::Lread: return "_lread";
        case Api::Lwrite: return "_lwrite";
        case Api::Llseek: return "_llseek";
        case Api::GetFileSize: return "GetFileSize";
        default: return "?";
    }
}

// Text rasters longer than one fill of the text readers, so that they read
// more than once.
std::string LongP1() { return "P1\n64 300\n" + Repeat(Repeat("0110", 16) + "\n", 300); }
std::string LongP2() { return "P2 # gray\n9 1000\n255\n" + Repeat("0 1 22 33 255 128 7 64 200\n", 1000); }
std::string LongP3() { return "P3\n3 1000\n100\n" + Repeat("100 0 50  1 2 3  99 98 97\n", 1000); }
std::string Binary(const std::string& header, size_t bytes) {
    std::string file = header;
    for (size_t i = 0; i < bytes; ++i) file += static_cast<char>(i * 37 + 11);
    return file;
}
// A header that runs past the scan's first read of 2048 bytes.
std::string LongHeaderPgm() { return "P2\n#" + std::string(2100, 'c') + "\n2 2 15\n1 2 3 4\n"; }
// Bytes 2048 on are fetched in blocks of 16384; the numbers are in the second.
std::string LongBlanksPbm() { return "P1" + std::string(2046 + 16384, ' ') + "2 1\n01"; }
// Two bytes per row: each fill of 16384 bytes brings 8192 rows.
std::string TwoBytesPerRowPgm() { return "P2 1 10000 255\n" + Repeat("7\n", 10000); }

const std::vector<Operation> kOperations = {
    Scan("ScanP1", FMT_PBM, "P1 3 2\n010 111\n"),
    Scan("ScanP4", FMT_PBM, Binary("P4 9 2\n", 4)),
    Scan("ScanP2Paletted", FMT_PGM, "P2 2 1 15\n3 4\n"),
    Scan("ScanP2LongHeader", FMT_PGM, LongHeaderPgm()),
    Scan("ScanP5", FMT_PGM, Binary("P5 2 2 255\n", 4)),
    Scan("ScanP5Wide", FMT_PGM, Binary("P5 2 2 65535\n", 8)),
    Scan("ScanP3", FMT_PPM, "P3 1 1 255 1 2 3\n"),
    Scan("ScanP6", FMT_PPM, Binary("P6 2 1 255\n", 6)),
    Scan("ScanP1TwoPixels", FMT_PBM, "P1 2 1\n01"),
    Scan("ScanP1LongBlanks", FMT_PBM, LongBlanksPbm()),
    Scan("ScanP2OnePixelPaletted", FMT_PGM, "P2 1 1 15\n0\n"),
    Scan("ScanP5OnePixel", FMT_PGM, "P5 1 1 255\n\x80"),
    Scan("ScanP6OnePixel", FMT_PPM, "P6 1 1 255\n\x01\x02\x03"),

    Read("ReadP1", FMT_PBM, LongP1()),
    Read("ReadP2", FMT_PGM, LongP2()),
    Read("ReadP2LongHeader", FMT_PGM, LongHeaderPgm()),
    Read("ReadP3Scaled", FMT_PPM, LongP3()),
    Read("ReadP4", FMT_PBM, Binary("P4 13 5\n", 10)),
    Read("ReadP5", FMT_PGM, Binary("P5 3 4 255\n", 12)),
    Read("ReadP5Wide", FMT_PGM, Binary("P5 3 4 1000\n", 24)),
    Read("ReadP6", FMT_PPM, Binary("P6 2 3 255\n", 18)),
    Read("ReadP6Scaled", FMT_PPM, Binary("P6 2 3 200\n", 18)),
    // Two pixels, two rows, in each variant.
    Read("ReadP1TwoRows", FMT_PBM, "P1 2 2\n01\n01\n"),
    Read("ReadP2TwoRows", FMT_PGM, "P2 2 2 255\n1 2\n1 2\n"),
    Read("ReadP3TwoRows", FMT_PPM, "P3 2 2 255\n1 2 3 4 5 6\n1 2 3 4 5 6\n"),
    Read("ReadP4TwoRows", FMT_PBM, "P4 2 2\n\x40\x40"),
    Read("ReadP5TwoRows", FMT_PGM, "P5 2 2 255\n\x01\x02\x01\x02"),
    Read("ReadP6TwoRows", FMT_PPM, "P6 2 2 255\n\x01\x02\x03\x04\x05\x06\x01\x02\x03\x04\x05\x06"),
    Read("ReadP2WithoutRows", FMT_PGM, "P2 2 0 255\n"),
    Read("ReadP2TwoBytesPerRow", FMT_PGM, TwoBytesPerRowPgm(), 8192),

    Write("WriteP1", FMT_PBM, 1, 61, 40),
    Write("WriteP2", FMT_PGM, 1, 300, 9),
    Write("WriteP3", FMT_PPM, 1, 150, 6),
    Write("WriteP4", FMT_PBM, 0, 13, 3),
    Write("WriteP5", FMT_PGM, 0, 5, 3),
    Write("WriteP6", FMT_PPM, 0, 4, 3),
    Write("WriteForeignPbm", FMT_PBM, 0, 9, 2, kForeignSize),
    Write("WriteForeignPgm", FMT_PGM, 0, 3, 2, kForeignSize),
    Write("WriteForeignPpm", FMT_PPM, 0, 2, 2, kForeignSize),
    // Cut to PBM's 744 bytes once the file is written.
    Write("WriteForeignLongerPbm", FMT_PBM, 0, 9, 2, 758),
    // Resized to the size it has once the file is written.
    Write("WriteForeignOfTheSizePgm", FMT_PGM, 0, 3, 2, 748),
};

// What one run of an operation left.
struct Outcome {
    LONG_PTR result = 0;
    std::vector<Report> reports;
    std::vector<std::vector<BYTE>> rows;  // read: delivered rows
    std::string file;                     // write: the file's bytes
    int counts[static_cast<int>(Api::GetFileSize) + 1] = {};
    std::vector<HGLOBAL> live;  // module blocks left, the returned record aside
    int lockCount = 0;          // of the record the operation worked on
    int displayContexts = 0;    // left undeleted by the scan
    std::vector<BYTE> record;   // scan: the record's bytes, its palette handle cleared
    bool stillForeign = false;  // write: the record's signature is the foreign one
    bool asHandedIn = false;    // write: every byte the record held, and zeros where it grew
};

void TakeCounts(Outcome& outcome) {
    for (int api = 0; api <= static_cast<int>(Api::GetFileSize); ++api)
        outcome.counts[api] = inject::Count(static_cast<Api>(api));
}

Rows HostRows(const Operation& op) {
    return RandomRows(op.format, op.width, op.height, static_cast<unsigned>(op.width * 131 + op.height));
}

using Plan = std::function<void()>;

Outcome RunScan(const Operation& op, const Plan& plan) {
    Outcome outcome;
    TempFile file(op.file);
    HFILE handle = file.OpenRead();
    plan();
    outcome.result = Exports(op.format).GetFileData(handle, 0, 0, 0);
    TakeCounts(outcome);
    outcome.reports = Reports();
    outcome.displayContexts = inject::LiveDisplayContexts();
    if (IsScanRecord(outcome.result)) {
        HGLOBAL record = reinterpret_cast<HGLOBAL>(outcome.result);
        outcome.lockCount = LockCount(record);
        outcome.record = RecordBytes(record);
        std::fill_n(outcome.record.begin() + kPaletteAt, 4, BYTE{0});
        FreeScannedRecord(record);
    }
    outcome.live = inject::LiveAllocations();
    return outcome;
}

// The scan runs undisturbed; the plan applies to FileRead alone.
Outcome RunRead(const Operation& op, const Plan& plan) {
    Outcome outcome;
    TempFile file(op.file);
    HFILE handle = file.OpenRead();
    LONG_PTR scan = Exports(op.format).GetFileData(handle, 0, 0, 0);
    outcome.displayContexts = inject::LiveDisplayContexts();
    if (!IsScanRecord(scan)) {
        ADD_FAILURE() << "the scan refuses the file";
        return outcome;
    }
    HGLOBAL record = reinterpret_cast<HGLOBAL>(scan);
    HostDoubles_Reset();
    inject::Reset();
    plan();
    RowCollector collector;
    outcome.result = ImportRows(op.format, handle, record, collector);
    TakeCounts(outcome);
    outcome.reports = Reports();
    for (const DeliveredRow& row : collector.rows) outcome.rows.push_back(row.bytes);
    outcome.lockCount = LockCount(record);
    outcome.live = inject::LiveAllocations();
    FreeScannedRecord(record);
    return outcome;
}

Outcome RunWrite(const Operation& op, const Plan& plan) {
    Outcome outcome;
    HGLOBAL record;
    if (op.foreignSize != 0) {
        record = NewHostRecord(op.foreignSize);
        SetRecordField32(record, kSignatureAt, static_cast<int32_t>(kForeignSignature));
        SetRecordField32(record, kWidthAt, op.width);
        SetRecordField32(record, kHeightAt, op.height);
    } else {
        record = write_support::NewOwnRecord(op.format, op.asciiType, op.width, op.height);
    }
    const std::vector<BYTE> before = RecordBytes(record);
    plan();
    write_support::ExportRun run = write_support::RunExport(op.format, record, HostRows(op));
    outcome.result = run.result;
    TakeCounts(outcome);
    outcome.reports = Reports();
    outcome.file = run.file;
    outcome.lockCount = LockCount(record);
    outcome.live = inject::LiveAllocations();
    outcome.stillForeign = static_cast<uint32_t>(RecordField32(record, kSignatureAt)) ==
                           kForeignSignature;
    const std::vector<BYTE> after = RecordBytes(record);
    outcome.asHandedIn = after.size() >= before.size() &&
                         std::equal(before.begin(), before.end(), after.begin()) &&
                         std::all_of(after.begin() + static_cast<long>(before.size()), after.end(),
                                     [](BYTE byte) { return byte == 0; });
    FreeHostRecord(record);
    return outcome;
}

// One run of the operation with whatever injection `plan` sets up.
Outcome RunOnce(const Operation& op, const Plan& plan) {
    HostDoubles_Reset();
    inject::Reset();
    static Outcome (*const kRunners[])(const Operation&, const Plan&) = {RunScan, RunRead, RunWrite};
    return kRunners[static_cast<int>(op.stage)](op, plan);
}

LONG_PTR FailureResult(Stage stage) { return stage == Stage::SCAN ? -1 : 0; }

int Unit(Stage stage) {
    static const int kUnits[] = {UNIT_FILEDATA, UNIT_READ, UNIT_WRITE};
    return kUnits[static_cast<int>(stage)];
}

bool TextRaster(const Operation& op) {
    return op.file.size() >= 2 && op.file[1] >= '1' && op.file[1] <= '3';
}

// A text reader takes whatever a fill brings and reads on from there, and so
// does the scan behind its window, so a short fill or block changes nothing;
// everywhere else a short transfer is a failure.
bool ShortIsHarmless(const Operation& op, Api api, int nth) {
    if (api != Api::Lread) return false;
    if (op.stage == Stage::SCAN) return nth > 1;
    return op.stage == Stage::READ && TextRaster(op);
}

// A block behind the scan's window that cannot be read is read again a byte
// at a time, so a failed read there changes nothing.
bool FailureIsHarmless(const Operation& op, Api api, int nth) {
    return op.stage == Stage::SCAN && api == Api::Lread && nth > 1;
}

// A P4 raster up to 8 pixels wide is read in rows of one byte, which a cut to
// one byte leaves whole.
bool OneByteRows(const Operation& op) {
    return op.stage == Stage::READ && op.file.compare(0, 3, "P4 ") == 0 && std::stoi(op.file.substr(3)) <= 8;
}

// The module examines only the scan's seek to the file's start, which a pipe refuses.
bool SeekIsExamined(const Operation& op, Api api, int nth) {
    return api != Api::Llseek || (op.stage == Stage::SCAN && nth == 1);
}

// The reporting site's group: the read entry's 1 for a record it cannot lock,
// the readers' 2; FileWrite's 2 for its header, record and resize, the
// writers' 4 for the raster; the scan's 1.
int Group(const Operation& op, Api api, int nth) {
    switch (op.stage) {
        case Stage::SCAN: return 1;
        case Stage::READ: return api == Api::GlobalLock ? 1 : 2;
        default: return api == Api::Lwrite && nth > 1 ? 4 : 2;
    }
}

// Rows a read delivers before its nth call fails: none before the row buffer
// or the first fill; one per read before a binary reader's nth; the rows of
// the fills before a text reader's nth where they align. -1: not pinned.
long RowsBefore(const Operation& op, Api api, int nth) {
    if (op.stage != Stage::READ) return 0;
    if (api == Api::GlobalAlloc || api == Api::GlobalLock) return 0;
    if (api != Api::Lread) return -1;
    if (!TextRaster(op)) return nth - 1;
    if (nth == 1) return 0;
    return op.rowsPerFill != 0 ? static_cast<long>((nth - 1) * op.rowsPerFill) : -1;
}

// Nothing left allocated, locked or undeleted, and nothing delivered or
// written that the undisturbed run does not deliver or write.
void ExpectCleanEnd(const Outcome& want, const Outcome& have) {
    EXPECT_TRUE(have.live.empty()) << have.live.size() << " blocks left allocated";
    EXPECT_EQ(have.lockCount, 0) << "the record is left locked";
    EXPECT_EQ(have.displayContexts, 0) << "the scan leaves a display context";
    EXPECT_LE(have.rows.size(), want.rows.size());
    for (size_t r = 0; r < have.rows.size() && r < want.rows.size(); ++r) {
        EXPECT_TRUE(have.rows[r] == want.rows[r]) << "row " << r << " differs";
    }
    EXPECT_EQ(want.file.compare(0, have.file.size(), have.file), 0)
        << "the file holds bytes the undisturbed write does not";
}

void ExpectFailed(const Operation& op, const Outcome& want, const Outcome& have, Api api, int nth,
                  int code) {
    EXPECT_EQ(have.result, FailureResult(op.stage))
        << "have " << have.result << ", want " << FailureResult(op.stage);
    // The doubles' log still holds the run's reports.
    ExpectOneReport(code, Unit(op.stage), Group(op, api, nth));
    ExpectCleanEnd(want, have);
    const long rowsBefore = RowsBefore(op, api, nth);
    if (rowsBefore >= 0) {
        EXPECT_EQ(have.rows.size(), static_cast<size_t>(rowsBefore))
            << "have " << have.rows.size() << " rows before the failure, want " << rowsBefore;
    }
    if (op.stage == Stage::WRITE) {
        EXPECT_TRUE(have.asHandedIn) << "a failed write changes the record";
    }
    if (op.foreignSize != 0) {
        EXPECT_TRUE(have.stillForeign) << "a failed write stamps the record as its own";
    }
}

// A disturbance that changes nothing: the same result, rows and record as the
// undisturbed run, and no report.
void ExpectUndisturbed(const Operation& op, const Outcome& want, const Outcome& have) {
    if (op.stage == Stage::SCAN)
        EXPECT_TRUE(IsScanRecord(have.result)) << "have " << have.result;
    else
        EXPECT_EQ(have.result, want.result);
    EXPECT_TRUE(have.reports.empty());
    EXPECT_EQ(have.displayContexts, 0) << "the scan leaves a display context";
    EXPECT_TRUE(have.rows == want.rows) << "a short fill changes the rows";
    EXPECT_TRUE(have.record == want.record) << "a short block changes the record";
}

// A seek whose result is not examined failed: the operation succeeded
// unreported or failed with one report; either way it ended cleanly.
void ExpectEndedCleanly(const Operation& op, const Outcome& have) {
    if (have.result == FailureResult(op.stage) || (op.stage == Stage::SCAN && have.result == 0)) {
        EXPECT_EQ(have.reports.size(), 1u) << "have " << have.reports.size() << " reports, want 1";
    } else {
        EXPECT_TRUE(have.reports.empty()) << "have " << have.reports.size() << " reports, want none";
    }
    EXPECT_TRUE(have.live.empty()) << have.live.size() << " blocks left allocated";
    EXPECT_EQ(have.lockCount, 0) << "the record is left locked";
    EXPECT_EQ(have.displayContexts, 0) << "the scan leaves a display context";
}

class FailureSweep : public BenchTest, public testing::WithParamInterface<Operation> {};

TEST_P(FailureSweep, EveryCallFailingInTurn) {
    const Operation& op = GetParam();
    const Outcome undisturbed = RunOnce(op, [] {});
    ASSERT_NE(undisturbed.result, FailureResult(op.stage)) << "the undisturbed run fails";
    ASSERT_TRUE(undisturbed.reports.empty());
    EXPECT_EQ(undisturbed.lockCount, 0);
    EXPECT_TRUE(undisturbed.live.empty());
    EXPECT_EQ(undisturbed.displayContexts, 0) << "the scan leaves a display context";
    if (op.foreignSize != 0) {
        EXPECT_FALSE(undisturbed.stillForeign) << "a completed write adopts the record";
    }

    int swept = 0;
    for (const Injected& injected : kInjected) {
        const Api api = injected.api;
        const int code = injected.code[static_cast<int>(op.stage)];
        const int calls = undisturbed.counts[static_cast<int>(api)];
        for (int nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE(std::string(ApiName(api)) + " number " + std::to_string(nth) + " of " +
                         std::to_string(calls) + " fails");
            const Outcome have = RunOnce(op, [=] { inject::FailCall(api, nth); });
            if (FailureIsHarmless(op, api, nth)) {
                ExpectUndisturbed(op, undisturbed, have);
            } else if (SeekIsExamined(op, api, nth)) {
                ExpectFailed(op, undisturbed, have, api, nth, code);
            } else {
                ExpectEndedCleanly(op, have);
            }
            ++swept;
        }
        if (api != Api::Lread && api != Api::Lwrite) continue;
        // One byte short, and no more than one byte.
        for (bool oneByte : {false, true}) {
            for (int nth = 1; nth <= calls; ++nth) {
                const bool harmless = ShortIsHarmless(op, api, nth) ||
                                      (oneByte && api == Api::Lread && OneByteRows(op));
                SCOPED_TRACE(std::string(ApiName(api)) + " number " + std::to_string(nth) + " of " +
                             std::to_string(calls) +
                             (oneByte ? " brings one byte at most" : " is one byte short"));
                const Outcome have = RunOnce(op, [=] {
                    if (oneByte)
                        inject::ShortCall(api, nth, 1);
                    else
                        inject::ShortBy(api, nth, 1);
                });
                if (harmless)
                    ExpectUndisturbed(op, undisturbed, have);
                else
                    ExpectFailed(op, undisturbed, have, api, nth, code);
            }
        }
    }
    EXPECT_GT(swept, 0) << "the operation makes none of the calls swept";
}

INSTANTIATE_TEST_SUITE_P(Operations, FailureSweep, testing::ValuesIn(kOperations),
                         ByCaseName());

std::vector<Operation> ForeignWrites() {
    std::vector<Operation> writes;
    for (const Operation& op : kOperations)
        if (op.foreignSize != 0) writes.push_back(op);
    return writes;
}

// A resize that fails, and with it any lock the module asks for behind it: the
// record still comes back as it was handed in, since giving it back needs no
// lock that can fail then.
class FailedResizeAndLock : public BenchTest, public testing::WithParamInterface<Operation> {};

TEST_P(FailedResizeAndLock, LeaveTheRecordAsHandedIn) {
    const Operation& op = GetParam();
    const Outcome undisturbed = RunOnce(op, [] {});
    const int resizes = undisturbed.counts[static_cast<int>(Api::GlobalReAlloc)];
    const int locks = undisturbed.counts[static_cast<int>(Api::GlobalLock)];
    ASSERT_GT(resizes, 0);
    for (int resize = 1; resize <= resizes; ++resize) {
        for (int lock = 1; lock <= locks + 1; ++lock) {
            SCOPED_TRACE("GlobalReAlloc number " + std::to_string(resize) + " and GlobalLock number " +
                         std::to_string(lock) + " fail");
            const Outcome have = RunOnce(op, [=] {
                inject::FailCall(Api::GlobalReAlloc, resize);
                inject::FailCall(Api::GlobalLock, lock);
            });
            EXPECT_EQ(have.result, 0) << "have " << have.result << ", want 0";
            ExpectOneReport(ERR_MEMORY, UNIT_WRITE, 2);
            ExpectCleanEnd(undisturbed, have);
            EXPECT_TRUE(have.asHandedIn) << "a failed write changes the record";
            EXPECT_TRUE(have.stillForeign) << "a failed write stamps the record as its own";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, FailedResizeAndLock, testing::ValuesIn(ForeignWrites()),
                         ByCaseName());

// The sweep reaches the calls that matter: the row buffer and each fill of a
// long text raster, the palette of a paletted scan, the resize of a foreign
// record, a write per row of a binary raster, the scans' calls exactly (the
// record, PBM's palette block, the palette, the window and the blocks behind
// it), and the row buffer and the reads of the small rasters.
struct Reach {
    const char* operation;
    Api api;
    int atLeast;
    int atMost;
};

std::ostream& operator<<(std::ostream& out, const Reach& reach) {
    return out << reach.operation << " " << ApiName(reach.api);
}

constexpr int kAny = 1 << 30;

const Reach kReaches[] = {
    {"ReadP2", Api::Lread, 2, kAny},
    {"ReadP2", Api::GlobalAlloc, 1, kAny},
    {"ReadP1", Api::Lread, 2, kAny},
    {"ReadP3Scaled", Api::Lread, 2, kAny},
    {"ReadP2TwoBytesPerRow", Api::Lread, 2, kAny},
    {"ScanP2Paletted", Api::CreatePalette, 1, kAny},
    {"ScanP2LongHeader", Api::Lread, 2, kAny},
    {"WriteForeignPgm", Api::GlobalReAlloc, 1, kAny},
    {"WriteForeignLongerPbm", Api::GlobalReAlloc, 1, kAny},
    {"WriteP5", Api::Lwrite, 4, kAny},
    {"WriteP2", Api::Lwrite, 2, kAny},
    {"ScanP1TwoPixels", Api::GlobalAlloc, 2, 2},
    {"ScanP1TwoPixels", Api::CreatePalette, 1, 1},
    {"ScanP1TwoPixels", Api::Lread, 1, 1},
    {"ScanP1TwoPixels", Api::GlobalLock, 1, kAny},
    {"ScanP1TwoPixels", Api::Llseek, 1, kAny},
    {"ScanP1TwoPixels", Api::GetFileSize, 1, 1},
    {"ScanP2OnePixelPaletted", Api::GlobalAlloc, 1, 1},
    {"ScanP2OnePixelPaletted", Api::CreatePalette, 1, 1},
    {"ScanP2OnePixelPaletted", Api::Lread, 1, 1},
    {"ScanP5OnePixel", Api::GlobalAlloc, 1, 1},
    {"ScanP5OnePixel", Api::CreatePalette, 0, 0},
    {"ScanP5OnePixel", Api::Lread, 1, 1},
    {"ScanP6OnePixel", Api::GlobalAlloc, 1, 1},
    {"ScanP6OnePixel", Api::CreatePalette, 0, 0},
    {"ScanP6OnePixel", Api::Lread, 1, 1},
    {"ScanP1LongBlanks", Api::GlobalAlloc, 2, 2},
    {"ScanP1LongBlanks", Api::CreatePalette, 1, 1},
    {"ScanP1LongBlanks", Api::Lread, 3, 3},
    {"ReadP5TwoRows", Api::Lread, 2, 2},
    {"ReadP2TwoRows", Api::GlobalLock, 1, kAny},
    {"ReadP1TwoRows", Api::GlobalAlloc, 1, kAny},
    {"ReadP1TwoRows", Api::Lread, 1, kAny},
    {"ReadP2TwoRows", Api::Lread, 1, kAny},
    {"ReadP3TwoRows", Api::GlobalAlloc, 1, kAny},
    {"ReadP3TwoRows", Api::Lread, 1, kAny},
    {"ReadP4TwoRows", Api::GlobalAlloc, 1, kAny},
    {"ReadP4TwoRows", Api::Lread, 2, 2},
    {"ReadP6TwoRows", Api::GlobalAlloc, 1, kAny},
    {"ReadP6TwoRows", Api::Lread, 2, 2},
    {"ReadP2WithoutRows", Api::Lread, 1, kAny},
};

class FailureSweepReach : public BenchTest, public testing::WithParamInterface<Reach> {};

TEST_P(FailureSweepReach, OperationMakesTheCalls) {
    const Reach& reach = GetParam();
    const Operation* op = nullptr;
    for (const Operation& candidate : kOperations) {
        if (candidate.name == reach.operation) op = &candidate;
    }
    ASSERT_NE(op, nullptr);
    const Outcome outcome = RunOnce(*op, [] {});
    const int count = outcome.counts[static_cast<int>(reach.api)];
    EXPECT_GE(count, reach.atLeast);
    EXPECT_LE(count, reach.atMost);
}

INSTANTIATE_TEST_SUITE_P(Calls, FailureSweepReach, testing::ValuesIn(kReaches),
                         [](const testing::TestParamInfo<Reach>& info) {
                             return std::string(info.param.operation) + "_" +
                                    TestName(ApiName(info.param.api)) + "_" +
                                    std::to_string(info.index);
                         });

}  // namespace
