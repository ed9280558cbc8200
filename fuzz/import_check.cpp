// The import contract: a refused scan reports once and frees what it took; an
// accepted one reports nothing and leaves only its unlocked record. FileRead
// then hands over rows 0 to height - 1 in order, each as wide as the record,
// all in one buffer that holds the host row; it reports once when it fails
// and never when it succeeds, and unlocks and frees what it used.
#include "import_check.h"

#include "contract.h"
#include "harness/record_offsets.h"

namespace {

volatile BYTE sink;

// Rows of width 0 carry no bytes, so a header of a few bytes can announce two
// thousand million of them, and the module delivers every one. This host, like
// one that has nothing to show, stops such a read after a few rows.
constexpr LONG kEmptyRowsTaken = 1000;

// The host's side of FileRead. The ReadContext comes first: the module passes
// its address back with every row.
struct RowChecker {
    ReadContext context{1};
    const FormatConstants* format = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool keepRows = false;
    bool stopped = false;  // the host ended a read of empty rows
    LONG nextRow = 0;
    BYTE* buffer = nullptr;  // where row 0 came
    std::vector<std::vector<BYTE>> rows;
};

LONG WINAPI CheckRow(ReadContext* context, LONG zero, LONG row, LONG width, LONG one,
                     LineBufferRef* line, LONG flags, LONG minusOne, LONG seven) {
    RowChecker& checker = *reinterpret_cast<RowChecker*>(context);
    Require(row == checker.nextRow && row < checker.height,
            "rows arrive numbered 0 to height - 1, in order");
    Require(width == checker.width, "a row is as wide as the record");
    Require(zero == 0 && one == 1 && minusOne == -1 && seven == 7,
            "the row call's fixed arguments are 0, 1, -1 and 7");
    Require(flags == RowFlags(row, checker.height), "a row's flags mark the first and the last");
    Require(line != nullptr && line->row != nullptr, "a row has an address");
    if (row == 0) checker.buffer = line->row;
    Require(line->row == checker.buffer, "every row comes in the same buffer");
    // Reading every byte of the host row lets AddressSanitizer see a short buffer.
    const BYTE* bytes = line->row;
    const uint64_t size = HostRowBytes(*checker.format, width);
    BYTE sum = 0;
    for (uint64_t i = 0; i < size; ++i) sum = static_cast<BYTE>(sum + bytes[i]);
    sink = sum;
    if (checker.keepRows) checker.rows.emplace_back(bytes, bytes + size);
    ++checker.nextRow;
    checker.stopped = size == 0 && checker.nextRow == kEmptyRowsTaken;
    return checker.stopped ? 0 : 1;
}

bool OnlyRecordLive(HGLOBAL record) {
    std::vector<HGLOBAL> live = inject::LiveAllocations();
    return live.size() == 1 && live[0] == record;
}

}  // namespace

CheckedImport ImportChecked(FormatId id, const std::string& fileBytes, bool keepRows) {
    const FormatConstants& format = Format(id);
    CheckedImport result;
    TempFile file(fileBytes);
    HFILE handle = file.OpenRead();
    HostDoubles_Reset();
    inject::Reset();

    LONG_PTR scan = Exports(id).GetFileData(handle, 0, 0, 0);
    if (scan == 0 || scan == -1) {
        Require(Reports().size() == 1, "a refused scan reports once");
        Require(inject::LiveAllocations().empty(), "a refused scan frees what it allocated");
        return result;
    }
    HGLOBAL record = reinterpret_cast<HGLOBAL>(scan);
    Require(Reports().empty(), "an accepted scan reports nothing");
    Require(RecordSize(record) == offsets::kRecordSize[id], "the scan's record has the format's size");
    Require(LockCount(record) == 0, "the scanned record is unlocked");
    Require(OnlyRecordLive(record), "an accepted scan leaves only its record allocated");
    result.scanned = true;
    result.width = RecordField32(record, offsets::kWidthAt);
    result.height = RecordField32(record, offsets::kHeightAt);
    result.asciiType = RecordField32(record, offsets::kAsciiTypeAt);

    RowChecker checker;
    checker.format = &format;
    checker.width = result.width;
    checker.height = result.height;
    checker.keepRows = keepRows;
    result.read = Exports(id).FileRead(handle, 0, record, &checker.context, CheckRow, 0);
    Require(result.read == 1 || result.read == 0 || result.read == -1,
            "FileRead answers 1, 0 or -1");
    if (checker.stopped) {
        Require(result.read == 0 && Reports().empty(),
                "a read the host stops returns the host's answer and reports nothing");
        Require(checker.nextRow == kEmptyRowsTaken, "no row follows the host's stop");
    } else if (result.read == 1) {
        Require(Reports().empty(), "a complete read reports nothing");
        Require(checker.nextRow == result.height, "a complete read delivers every row");
    } else {
        Require(Reports().size() == 1, "a failed read reports once");
    }
    Require(LockCount(record) == 0, "the read unlocks the record");
    Require(OnlyRecordLive(record), "the read frees its row buffer");
    result.rows = std::move(checker.rows);
    FreeScannedRecord(record);
    return result;
}
