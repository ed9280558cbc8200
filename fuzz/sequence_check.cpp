#include "sequence_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "contract.h"
#include "described_rows.h"
#include "harness/format_names.h"
#include "harness/harness.h"
#include "harness/record_offsets.h"
#include "hostapi/report.h"

namespace {

using Bytes = std::vector<BYTE>;

constexpr size_t kSteps = 32;
constexpr size_t kRecordSlots = 4;
constexpr size_t kLargestHostRecord = 800;
constexpr uint32_t kForeignSignature = 0x464D5858;  // "XXMF"
constexpr int32_t kWriteWidthLimit = 256;           // larger images make slow steps, no new paths
constexpr int32_t kWriteHeightLimit = 64;

using namespace offsets;

const int32_t kMaxValues[] = {0, 1, 7, 15, 16, 17, 128, 254, 255, 256, 1000, 65535};

// The files the pool starts from: samples past a small palette, two-byte
// samples, a header longer than the scan's window, every variant.
std::vector<std::string> StartingFiles() {
    return {
        std::string("P5 3 1 15\n\x00\x10\xC8", 13),
        "P2 3 2 15\n0 16 200\n15 3 9\n",
        std::string("P5 2 1 65535\n\xFF\xFF\x80\x00", 17),
        std::string("P4 10 2\n\x00\x3F\xFF\xC0", 12),
        "P3 2 1 255\n1 2 3 4 5 6\n",
        "P6 2 2 200\n\x01\x02\x03\x04\x05\x06\x07\x08\x09\xC8\xC9\x10",
        "P2\n#" + std::string(3000, 'c') + "\n2 2 255\n1 2 3 4\n",
        "P1 3 2\n010\n111\n",
    };
}

struct ByteSource {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool More() const { return at < size; }
    uint32_t Next() { return at < size ? data[at++] : 0; }
};

// One call of the module made to fail or come up short.
struct Injection {
    enum Mode { NONE, FAIL, SHORT_BY, SHORT_TO } mode = NONE;
    Api api = Api::Lread;
    int nth = 0;
    long amount = 0;

    void Apply() const {
        if (mode == FAIL) inject::FailCall(api, nth);
        if (mode == SHORT_BY) inject::ShortBy(api, nth, amount);
        if (mode == SHORT_TO) inject::ShortCall(api, nth, amount);
    }
};

const Api kInjectable[] = {Api::GlobalAlloc, Api::GlobalReAlloc, Api::GlobalLock, Api::CreatePalette,
                           Api::Lread,       Api::Lwrite,        Api::Llseek};

Injection TakeInjection(ByteSource& source) {
    const uint32_t choice = source.Next();
    Injection injection;
    if (choice % 4 == 0) return injection;
    injection.api = kInjectable[(choice / 4) % std::size(kInjectable)];
    injection.nth = 1 + static_cast<int>(source.Next() % 8);
    injection.mode = static_cast<Injection::Mode>(choice % 4);
    const bool transfer = injection.api == Api::Lread || injection.api == Api::Lwrite;
    if (!transfer) injection.mode = Injection::FAIL;
    if (injection.mode == Injection::SHORT_BY) injection.amount = 1 + source.Next() % 4;
    if (injection.mode == Injection::SHORT_TO) injection.amount = source.Next() % 16;
    return injection;
}

// The row at which the host answers a stop value (0 or -1), or none.
struct HostStop {
    LONG row = -1;
    LONG answer = 0;
};

HostStop TakeStop(ByteSource& source) {
    const uint32_t choice = source.Next();
    HostStop stop;
    if (choice % 16 < 4) stop.row = static_cast<LONG>(choice % 16);
    stop.answer = (choice & 16) != 0 ? -1 : 0;
    return stop;
}

int32_t Field32(const Bytes& record, uint32_t offset) {
    int32_t value = 0;
    if (offset + 4 <= record.size()) std::memcpy(&value, record.data() + offset, 4);
    return value;
}

void Put32(Bytes& record, uint32_t offset, int32_t value) {
    if (offset + 4 <= record.size()) std::memcpy(record.data() + offset, &value, 4);
}

void Put16(Bytes& record, uint32_t offset, uint16_t value) {
    if (offset + 2 <= record.size()) std::memcpy(record.data() + offset, &value, 2);
}

// A format's own record: its signature, in a block that holds the whole record.
bool IsOwn(const FormatConstants& format, const Bytes& record) {
    return record.size() >= kRecordSize[format.id] &&
           static_cast<uint32_t>(Field32(record, kSignatureAt)) == kSignature[format.id];
}

// The format's signature in a block that holds asciiType: FileWrite takes the
// variant from it, even where the block is too short to be the format's own.
bool NamesItsVariant(const FormatConstants& format, const Bytes& record) {
    return record.size() >= kAsciiTypeAt + 4 &&
           static_cast<uint32_t>(Field32(record, kSignatureAt)) == kSignature[format.id];
}

RasterFields FieldsOf(const FormatConstants& format, const Bytes& record) {
    return {Field32(record, kWidthAt), Field32(record, kHeightAt),
            format.id != FMT_PBM ? Field32(record, kMaxValueAt) : 0,
            Field32(record, kAsciiTypeAt) != 0, Field32(record, kDataOffsetAt[format.id])};
}

struct Slot {
    HGLOBAL handle = nullptr;
    Bytes model;  // what the record must hold
};

struct Pool {
    std::vector<std::string> files = StartingFiles();
    Slot records[kRecordSlots];
    std::vector<HPALETTE> palettes;  // made by the scans; the host deletes them at the end
};

void Place(Slot& slot, HGLOBAL handle) {
    if (slot.handle != nullptr) FreeHostRecord(slot.handle);
    slot.handle = handle;
    slot.model = RecordBytes(handle);
}

// After every step: nothing of the module's left but a record a scan just
// made, no display context, and every record unlocked and as its model says.
void CheckPool(const Pool& pool, HGLOBAL made) {
    const std::vector<HGLOBAL> live = inject::LiveAllocations();
    Require(live.empty() || (live.size() == 1 && live[0] == made),
            "a call leaves nothing allocated but the record a scan returns");
    Require(inject::LiveDisplayContexts() == 0, "no display context outlives a call");
    for (const Slot& slot : pool.records) {
        if (slot.handle == nullptr) continue;
        Require(LockCount(slot.handle) == 0, "every record is left unlocked");
        Require(RecordBytes(slot.handle) == slot.model, "a record holds what its model says");
    }
}

void BeginCall() {
    HostDoubles_Reset();
    inject::Reset();
}

void Scan(Pool& pool, ByteSource& source) {
    const FormatConstants& format = kFormats[source.Next() % kFormatCount];
    const std::string& bytes = pool.files[source.Next() % pool.files.size()];
    Slot& slot = pool.records[source.Next() % kRecordSlots];
    const Injection injection = TakeInjection(source);

    BeginCall();
    TempFile file(bytes);
    HFILE handle = file.OpenRead();
    injection.Apply();
    const LONG_PTR result = Exports(format.id).GetFileData(handle, 0, 0, 0);
    const size_t reports = Reports().size();
    if (result == 0 || result == -1) {
        Require(reports == 1, "a refused scan reports once");
        CheckPool(pool, nullptr);
        return;
    }
    HGLOBAL record = reinterpret_cast<HGLOBAL>(result);
    Require(reports == 0, "an accepted scan reports nothing");
    Require(RecordSize(record) == kRecordSize[format.id], "a scanned record has the format's size");
    Place(slot, record);
    const auto palette = reinterpret_cast<HPALETTE>(
        static_cast<UINT_PTR>(static_cast<uint32_t>(Field32(slot.model, kPaletteAt))));
    if (palette != nullptr) pool.palettes.push_back(palette);
    CheckPool(pool, record);
}

void Read(Pool& pool, ByteSource& source) {
    const FormatConstants& format = kFormats[source.Next() % kFormatCount];
    const Slot& slot = pool.records[source.Next() % kRecordSlots];
    const std::string& bytes = pool.files[source.Next() % pool.files.size()];
    Injection injection = TakeInjection(source);
    const HostStop stop = TakeStop(source);
    if (slot.handle == nullptr) return;
    // FileRead does not look at its seek's result: a failed seek reads from
    // wherever the file stands, which is the host's lookout.
    if (injection.api == Api::Llseek) injection.mode = Injection::NONE;

    BeginCall();
    TempFile file(bytes);
    HFILE handle = file.OpenRead();
    injection.Apply();
    RowCollector collector;
    collector.answer = [stop](LONG row) { return row == stop.row ? stop.answer : 1; };
    const LONG result = ImportRows(format.id, handle, slot.handle, collector);
    const std::vector<Report> reports = Reports();
    CheckPool(pool, nullptr);

    if (!IsOwn(format, slot.model)) {
        Require(result == 0 && reports.size() == 1 && reports[0].code == ERR_UNSUPPORTED &&
                    collector.rows.empty(),
                "FileRead refuses a record that is not its format's own");
        return;
    }
    const RasterFields fields = FieldsOf(format, slot.model);
    const DescribedRows described = RowsDescribed(format, fields, bytes);
    const size_t delivered = collector.rows.size();
    Require(delivered <= described.rows.size(), "FileRead delivers no row the file does not hold");
    for (size_t r = 0; r < delivered; ++r) {
        Require(collector.rows[r].row == static_cast<LONG>(r) && collector.rows[r].width == fields.width,
                "rows come numbered in order, as wide as the record");
        Require(collector.rows[r].bytes == described.rows[r],
                "FileRead delivers the rows the record describes in the file");
    }
    if (stop.row >= 0 && delivered == static_cast<size_t>(stop.row) + 1) {
        Require(result == stop.answer && reports.empty(),
                "a read the host stops returns its answer unreported");
    } else if (result == 1) {
        Require(reports.empty(), "a complete read reports nothing");
        Require(described.complete && delivered == described.rows.size(),
                "a complete read delivers every row the record describes");
    } else {
        Require(result == 0 && reports.size() == 1, "a failed read answers 0 and reports once");
        if (injection.mode == Injection::NONE)
            Require(!described.complete && delivered == described.rows.size(),
                    "an undisturbed read fails only where the file ends or goes wrong");
    }
}

// The header FileWrite writes, and the record a completed write leaves.
std::string WrittenHeader(const FormatConstants& format, bool text, int32_t width, int32_t height) {
    char header[64];
    const char* magic = text ? kTextMagics[format.id] : kBinaryMagics[format.id];
    if (format.id != FMT_PBM)
        std::snprintf(header, sizeof header, "%s\n%d %d\n255\n", magic, width, height);
    else
        std::snprintf(header, sizeof header, "%s\n%d %d\n", magic, width, height);
    return header;
}

// The record as the host finds it while it hands over the rows: a short
// foreign record grown, a foreign one's privateSize, maxValue and dataOffset;
// a longer one keeps its size until the file is complete.
Bytes RecordDuringRows(const FormatConstants& format, Bytes record, bool own, int32_t headerLength) {
    if (!own) {
        if (record.size() < kRecordSize[format.id]) record.resize(kRecordSize[format.id], 0);
        Put32(record, kPrivateSizeAt, kPrivateSize[format.id]);
    }
    if (format.id != FMT_PBM) Put32(record, kMaxValueAt, 255);
    Put32(record, kDataOffsetAt[format.id], headerLength);
    return record;
}

Bytes WrittenRecord(const FormatConstants& format, Bytes record, bool own, bool keptVariant,
                    bool text, int32_t headerLength) {
    record = RecordDuringRows(format, std::move(record), own, headerLength);
    if (!own) record.resize(kRecordSize[format.id], 0);
    Put32(record, kWrittenAt, 1);
    for (uint32_t offset : kClearedOnWrite) Put32(record, offset, 0);
    Put16(record, kClearedWordAt, 0);
    if (!own) {
        Put32(record, kSignatureAt, static_cast<int32_t>(kSignature[format.id]));
        Put16(record, kPrivateVersionAt, kPrivateVersion);
        if (!keptVariant) Put32(record, kAsciiTypeAt, text ? 1 : 0);
    }
    return record;
}

// A failed write leaves every byte as it was; a record may have grown, by zeros.
bool KeptAsHandedIn(const Bytes& before, const Bytes& after) {
    if (after.size() < before.size()) return false;
    if (!std::equal(before.begin(), before.end(), after.begin())) return false;
    for (size_t i = before.size(); i < after.size(); ++i)
        if (after[i] != 0) return false;
    return true;
}

// The bits behind a PBM row's last pixel are padding, not written as text.
void ClearPadding(const FormatConstants& format, int32_t width, std::vector<BYTE>& row) {
    if (format.id != FMT_PBM || width % 8 == 0 || row.empty()) return;
    row.back() &= static_cast<BYTE>(0xFF << (8 - width % 8));
}

void Write(Pool& pool, ByteSource& source) {
    const FormatConstants& format = kFormats[source.Next() % kFormatCount];
    Slot& slot = pool.records[source.Next() % kRecordSlots];
    std::string& target = pool.files[source.Next() % pool.files.size()];
    const Injection injection = TakeInjection(source);
    const HostStop stop = TakeStop(source);
    const uint32_t seed = source.Next();
    if (slot.handle == nullptr) return;
    const Bytes before = slot.model;
    // The writers read width and height from the record as it grows, with
    // zero bytes behind a block that ends inside them.
    Bytes grown = before;
    if (grown.size() < kRecordSize[format.id]) grown.resize(kRecordSize[format.id], 0);
    const int32_t width = Field32(grown, kWidthAt);
    const int32_t height = Field32(grown, kHeightAt);
    if (width < 0 || width > kWriteWidthLimit || height > kWriteHeightLimit) return;

    std::vector<std::vector<BYTE>> rows(static_cast<size_t>(height > 0 ? height : 0));
    const size_t rowBytes = static_cast<size_t>(HostRowBytes(format, width));
    for (size_t r = 0; r < rows.size(); ++r) {
        rows[r].resize(rowBytes);
        for (size_t i = 0; i < rowBytes; ++i) rows[r][i] = static_cast<BYTE>(seed * 31 + r * 7 + i * 13);
    }

    const bool own = IsOwn(format, before);
    const bool keptVariant = NamesItsVariant(format, before);
    // The header's length is the same for both variants.
    const int32_t headerLength = static_cast<int32_t>(WrittenHeader(format, false, width, height).size());
    const Bytes duringRows = RecordDuringRows(format, before, own, headerLength);

    BeginCall();
    TempFile file;
    HFILE handle = file.OpenReadWrite();
    injection.Apply();
    RowSupplier supplier;
    supplier.rows = rows;
    HGLOBAL record = slot.handle;
    supplier.stop = [stop, record, &duringRows](LONG row) -> LONG_PTR {
        Require(RecordBytes(record) == duringRows,
                "while it hands over the rows the host finds the fields set before them");
        return row == stop.row ? stop.answer : 1;
    };
    const LONG result = ExportRows(format.id, handle, slot.handle, supplier);
    file.Close();
    const std::string written = file.Bytes();
    const std::vector<Report> reports = Reports();
    const Bytes after = RecordBytes(slot.handle);
    target = written;

    if (result != 1) {
        if (reports.empty())
            Require(stop.row >= 0 && supplier.requests.size() == static_cast<size_t>(stop.row) + 1 &&
                        result == stop.answer,
                    "a write ends unreported only when the host stops it");
        else
            Require(reports.size() == 1 && result == 0, "a failed write answers 0 and reports once");
        Require(KeptAsHandedIn(before, after), "a write that fails leaves the record as handed in");
        slot.model = after;
        CheckPool(pool, nullptr);
        return;
    }

    Require(reports.empty(), "a completed write reports nothing");
    const bool text = written.compare(0, 2, kTextMagics[format.id]) == 0;
    Require(text || written.compare(0, 2, kBinaryMagics[format.id]) == 0,
            "the file begins with the format's magic");
    if (keptVariant)
        Require(text == (Field32(before, kAsciiTypeAt) != 0),
                "a record under the format's signature chooses the variant");
    const std::string header = WrittenHeader(format, text, width, height);
    Require(written.compare(0, header.size(), header) == 0, "the file begins with the header");
    slot.model = WrittenRecord(format, before, own, keptVariant, text, headerLength);
    Require(after == slot.model, "a completed write leaves the record its fields say");
    CheckPool(pool, nullptr);

    const DescribedRows back = RowsDescribed(
        format, {width, height, 255, text, static_cast<int32_t>(header.size())}, written);
    Require(back.complete && back.rows.size() == rows.size(), "the written file holds every row");
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<BYTE> want = rows[r];
        std::vector<BYTE> have = back.rows[r];
        ClearPadding(format, width, want);
        ClearPadding(format, width, have);
        Require(have == want, "the written file holds the host's rows");
    }
}

// A record of the host's own: zeros, a copy of another record cut or grown
// to the size, or fields of a format's layout under its signature or another.
void MakeRecord(Pool& pool, ByteSource& source) {
    Slot& slot = pool.records[source.Next() % kRecordSlots];
    const size_t size = 1 + (source.Next() | source.Next() << 8) % kLargestHostRecord;
    const uint32_t kind = source.Next() % 4;
    Bytes bytes(size, 0);
    if (kind == 1) {
        const Bytes& copied = pool.records[source.Next() % kRecordSlots].model;
        std::copy_n(copied.begin(), std::min(copied.size(), size), bytes.begin());
    } else if (kind >= 2) {
        const FormatConstants& layout = kFormats[source.Next() % kFormatCount];
        const uint32_t signature = kind == 2 ? layout.signature : kForeignSignature;
        Put32(bytes, kWidthAt, static_cast<int32_t>(source.Next() % 33));
        Put32(bytes, kHeightAt, static_cast<int32_t>(source.Next() % 9));
        Put32(bytes, kPrivateSizeAt, layout.privateSize);
        Put32(bytes, kSignatureAt, static_cast<int32_t>(signature));
        Put16(bytes, kPrivateVersionAt, 400);
        Put32(bytes, kAsciiTypeAt, static_cast<int32_t>(source.Next() % 3));
        if (layout.headerNumbers == 3)
            Put32(bytes, kMaxValueAt, kMaxValues[source.Next() % std::size(kMaxValues)]);
        Put32(bytes, layout.dataOffsetAt, static_cast<int32_t>(source.Next() % 64));
    }
    HGLOBAL handle = NewHostRecord(size);
    BYTE* data = static_cast<BYTE*>(GlobalLock(handle));
    std::copy(bytes.begin(), bytes.end(), data);
    GlobalUnlock(handle);
    Place(slot, handle);
}

}  // namespace

void CheckSequence(const uint8_t* data, size_t size) {
    static void (*const kStepKinds[])(Pool&, ByteSource&) = {Scan, Read, Write, MakeRecord};
    ByteSource source{data, size};
    Pool pool;
    for (size_t step = 0; step < kSteps && source.More(); ++step)
        kStepKinds[source.Next() % std::size(kStepKinds)](pool, source);
    for (Slot& slot : pool.records)
        if (slot.handle != nullptr) FreeHostRecord(slot.handle);
    for (HPALETTE palette : pool.palettes) DeleteObject(palette);
}
