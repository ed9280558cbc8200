// Every call of the scan, the readers and the writers that can fail is made to
// fail in turn, and every read and write to come up one byte short: one
// undisturbed run counts the calls, then one run per call. Each run must end
// with the operation's failure result and exactly one report of the call's
// kind, nothing allocated or locked left behind, no row or byte that differs
// from the undisturbed run, and the record as it was handed in (a foreign one
// still foreign).
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "host/report.h"
#include "write_support.h"

namespace {

using write_support::Repeat;
using write_support::Rows;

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
};

std::ostream& operator<<(std::ostream& out, const Operation& op) { return out << op.name; }

Operation Scan(const char* name, FormatId format, const std::string& file) {
    return {name, Stage::SCAN, format, file, 0, 0, 0, 0};
}
Operation Read(const char* name, FormatId format, const std::string& file) {
    return {name, Stage::READ, format, file, 0, 0, 0, 0};
}
constexpr uint32_t kForeignSignature = 0x464D5858;  // "XXMF"
constexpr size_t kForeignSize = 740;  // smaller than every format's own record
constexpr uint32_t kPaletteAt = 612;

Operation Write(const char* name, FormatId format, int32_t asciiType, int32_t width, int32_t height,
                size_t foreignSize = 0) {
    return {name, Stage::WRITE, format, "", asciiType, width, height, foreignSize};
}

struct Injected {
    Api api;
    int code;  // what the module reports when the call fails
};

const Injected kInjected[] = {
    {Api::GlobalAlloc, ERR_MEMORY}, {Api::GlobalReAlloc, ERR_MEMORY},
    {Api::CreatePalette, ERR_MEMORY}, {Api::Lread, ERR_READ}, {Api::Lwrite, ERR_WRITE},
};

const char* ApiName(Api api) {
    switch (api) {
        case Api::GlobalAlloc: return "GlobalAlloc";
        case Api::GlobalReAlloc: return "GlobalReAlloc";
        case Api::CreatePalette: return "CreatePalette";
        case Api::Lread: return "_lread";
        case Api::Lwrite: return "_lwrite";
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

const std::vector<Operation> kOperations = {
    Scan("ScanP1", FMT_PBM, "P1 3 2\n010 111\n"),
    Scan("ScanP4", FMT_PBM, Binary("P4 9 2\n", 4)),
    Scan("ScanP2Paletted", FMT_PGM, "P2 2 1 15\n3 4\n"),
    Scan("ScanP2LongHeader", FMT_PGM, LongHeaderPgm()),
    Scan("ScanP5", FMT_PGM, Binary("P5 2 2 255\n", 4)),
    Scan("ScanP5Wide", FMT_PGM, Binary("P5 2 2 65535\n", 8)),
    Scan("ScanP3", FMT_PPM, "P3 1 1 255 1 2 3\n"),
    Scan("ScanP6", FMT_PPM, Binary("P6 2 1 255\n", 6)),

    Read("ReadP1", FMT_PBM, LongP1()),
    Read("ReadP2", FMT_PGM, LongP2()),
    Read("ReadP2LongHeader", FMT_PGM, LongHeaderPgm()),
    Read("ReadP3Scaled", FMT_PPM, LongP3()),
    Read("ReadP4", FMT_PBM, Binary("P4 13 5\n", 10)),
    Read("ReadP5", FMT_PGM, Binary("P5 3 4 255\n", 12)),
    Read("ReadP5Wide", FMT_PGM, Binary("P5 3 4 1000\n", 24)),
    Read("ReadP6", FMT_PPM, Binary("P6 2 3 255\n", 18)),
    Read("ReadP6Scaled", FMT_PPM, Binary("P6 2 3 200\n", 18)),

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
};

// What one run of an operation left.
struct Outcome {
    LONG_PTR result = 0;
    std::vector<Report> reports;
    std::vector<std::vector<BYTE>> rows;  // read: delivered rows
    std::string file;                     // write: the file's bytes
    int counts[static_cast<int>(Api::Llseek) + 1] = {};
    std::vector<HGLOBAL> live;  // module blocks left, the returned record aside
    int lockCount = 0;          // of the record the operation worked on
    int displayContexts = 0;    // left undeleted by the scan
    std::vector<BYTE> record;   // scan: the record's bytes, its palette handle cleared
    bool stillForeign = false;  // write: the record's signature is the foreign one
    bool asHandedIn = false;    // write: every byte the record held, and zeros where it grew
};

void TakeCounts(Outcome& outcome) {
    for (int api = 0; api <= static_cast<int>(Api::Llseek); ++api)
        outcome.counts[api] = inject::Count(static_cast<Api>(api));
}

Rows HostRows(const Operation& op) {
    std::mt19937 random(static_cast<unsigned>(op.width * 131 + op.height));
    Rows rows(static_cast<size_t>(op.height));
    for (std::vector<BYTE>& row : rows) {
        row.resize(static_cast<size_t>(HostRowBytes(Format(op.format), op.width)));
        for (BYTE& byte : row) byte = static_cast<BYTE>(random());
    }
    return rows;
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
    if (outcome.result != 0 && outcome.result != -1) {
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
    if (scan == 0 || scan == -1) {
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
        SetRecordField32(record, write_support::kSignatureAt, static_cast<int32_t>(kForeignSignature));
        SetRecordField32(record, write_support::kWidthAt, op.width);
        SetRecordField32(record, write_support::kHeightAt, op.height);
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
    outcome.stillForeign = static_cast<uint32_t>(RecordField32(record, write_support::kSignatureAt)) ==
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

// A text reader takes whatever a fill brings and reads on from there, and so
// does the scan behind its window, so a short fill or block changes nothing;
// everywhere else a short transfer is a failure.
bool ShortIsHarmless(const Operation& op, Api api, int nth) {
    if (api != Api::Lread) return false;
    if (op.stage == Stage::SCAN) return nth > 1;
    return op.stage == Stage::READ && op.file[1] == Format(op.format).textDigit;
}

void ExpectFailed(const Operation& op, const Outcome& want, const Outcome& have, int code) {
    EXPECT_EQ(have.result, FailureResult(op.stage))
        << "have " << have.result << ", want " << FailureResult(op.stage);
    ASSERT_EQ(have.reports.size(), 1u) << "have " << have.reports.size() << " reports, want 1";
    EXPECT_EQ(have.reports[0].code, code) << "have " << have.reports[0].code << ", want " << code;
    EXPECT_EQ(have.reports[0].unit, Unit(op.stage));
    EXPECT_TRUE(have.live.empty()) << have.live.size() << " blocks left allocated";
    EXPECT_EQ(have.lockCount, 0) << "the record is left locked";
    EXPECT_EQ(have.displayContexts, 0) << "the scan leaves a display context";
    // Rows delivered and bytes written before the failure are the undisturbed ones.
    EXPECT_LE(have.rows.size(), want.rows.size());
    for (size_t r = 0; r < have.rows.size() && r < want.rows.size(); ++r) {
        EXPECT_TRUE(have.rows[r] == want.rows[r]) << "row " << r << " differs";
    }
    EXPECT_EQ(want.file.compare(0, have.file.size(), have.file), 0)
        << "the file holds bytes the undisturbed write does not";
    if (op.stage == Stage::WRITE) {
        EXPECT_TRUE(have.asHandedIn) << "a failed write changes the record";
    }
    if (op.foreignSize != 0) {
        EXPECT_TRUE(have.stillForeign) << "a failed write stamps the record as its own";
    }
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
        const int calls = undisturbed.counts[static_cast<int>(injected.api)];
        for (int nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE(std::string(ApiName(injected.api)) + " number " + std::to_string(nth) +
                         " of " + std::to_string(calls) + " fails");
            const Api api = injected.api;
            ExpectFailed(op, undisturbed, RunOnce(op, [=] { inject::FailCall(api, nth); }), injected.code);
            ++swept;
        }
        if (injected.api != Api::Lread && injected.api != Api::Lwrite) continue;
        for (int nth = 1; nth <= calls; ++nth) {
            const bool harmless = ShortIsHarmless(op, injected.api, nth);
            SCOPED_TRACE(std::string(ApiName(injected.api)) + " number " + std::to_string(nth) +
                         " of " + std::to_string(calls) + " is one byte short");
            const Api api = injected.api;
            const Outcome have = RunOnce(op, [=] { inject::ShortBy(api, nth, 1); });
            if (!harmless) {
                ExpectFailed(op, undisturbed, have, injected.code);
                continue;
            }
            if (op.stage == Stage::SCAN)
                EXPECT_TRUE(have.result != 0 && have.result != -1) << "have " << have.result;
            else
                EXPECT_EQ(have.result, undisturbed.result);
            EXPECT_TRUE(have.reports.empty());
            EXPECT_EQ(have.displayContexts, 0) << "the scan leaves a display context";
            EXPECT_TRUE(have.rows == undisturbed.rows) << "a short fill changes the rows";
            EXPECT_TRUE(have.record == undisturbed.record) << "a short block changes the record";
        }
    }
    EXPECT_GT(swept, 0) << "the operation makes none of the calls swept";
}

INSTANTIATE_TEST_SUITE_P(Operations, FailureSweep, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<Operation>& info) {
                             return info.param.name;
                         });

// The sweep reaches the calls that matter: the row buffer and each fill of a
// long text raster, the palette of a paletted scan, the resize of a foreign
// record, and a write per row of a binary raster.
class FailureSweepReach : public BenchTest {};

TEST_F(FailureSweepReach, OperationsMakeTheCallsThatCanFail) {
    struct Reach {
        const char* operation;
        Api api;
        int atLeast;
    };
    const Reach reaches[] = {
        {"ReadP2", Api::Lread, 2},          {"ReadP2", Api::GlobalAlloc, 1},
        {"ReadP1", Api::Lread, 2},          {"ReadP3Scaled", Api::Lread, 2},
        {"ScanP2Paletted", Api::CreatePalette, 1}, {"ScanP2LongHeader", Api::Lread, 2},
        {"WriteForeignPgm", Api::GlobalReAlloc, 1}, {"WriteForeignLongerPbm", Api::GlobalReAlloc, 1},
        {"WriteP5", Api::Lwrite, 4},
        {"WriteP2", Api::Lwrite, 2},
    };
    for (const Reach& reach : reaches) {
        SCOPED_TRACE(std::string(reach.operation) + " " + ApiName(reach.api));
        const Operation* op = nullptr;
        for (const Operation& candidate : kOperations) {
            if (candidate.name == reach.operation) op = &candidate;
        }
        ASSERT_NE(op, nullptr);
        const Outcome outcome = RunOnce(*op, [] {});
        EXPECT_GE(outcome.counts[static_cast<int>(reach.api)], reach.atLeast);
    }
}

}  // namespace
