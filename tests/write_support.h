// What the export tests share: host records of a format and one FileWrite
// into a fresh file.
#ifndef K32PNM_TESTS_WRITE_SUPPORT_H
#define K32PNM_TESTS_WRITE_SUPPORT_H

#include <functional>
#include <string>
#include <vector>

#include "harness/checks.h"
#include "harness/harness.h"
#include "harness/images.h"
#include "harness/record_offsets.h"
#include "harness/test_names.h"

namespace write_support {

// A record as this format's scan leaves it, as far as FileWrite looks at it.
inline HGLOBAL NewOwnRecord(FormatId id, int32_t asciiType, int32_t width, int32_t height) {
    HGLOBAL record = NewHostRecord(offsets::kRecordSize[id]);
    SetRecordField32(record, offsets::kWidthAt, width);
    SetRecordField32(record, offsets::kHeightAt, height);
    SetRecordField32(record, offsets::kPrivateSizeAt, offsets::kPrivateSize[id]);
    SetRecordField32(record, offsets::kSignatureAt, static_cast<int32_t>(offsets::kSignature[id]));
    SetRecordField32(record, offsets::kPrivateVersionAt, offsets::kPrivateVersion);
    SetRecordField32(record, offsets::kAsciiTypeAt, asciiType);
    return record;
}

struct ExportRun {
    LONG result = 0;
    std::string file;
    std::vector<RequestedRow> requests;
    std::vector<BYTE> lastBuffer;  // the host's buffer of the last row, after the write
    LONG context = 0;              // the writeContext FileWrite was given, as GetLineProc sees it
};

// FileWrite of the record into a file that held `before`, with the handle left
// at the file's end, as a host might pass it.
inline ExportRun RunExport(FormatId id, HGLOBAL record, const Rows& rows,
                           std::function<LONG_PTR(LONG)> stop = {},
                           const std::string& before = std::string()) {
    TempFile file(before);
    HFILE handle = file.OpenReadWrite();
    _llseek(handle, 0, FILE_END);
    RowSupplier supplier;
    supplier.rows = rows;
    supplier.stop = std::move(stop);
    ExportRun run;
    run.result = ExportRows(id, handle, record, supplier);
    file.Close();
    run.file = file.Bytes();
    run.requests = supplier.requests;
    run.lastBuffer = supplier.current;
    run.context = static_cast<LONG>(reinterpret_cast<LONG_PTR>(&supplier));
    return run;
}

}  // namespace write_support

#endif
