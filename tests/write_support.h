// What the export tests share: host records of a format, one FileWrite into a
// fresh file, and readable renderings of file bytes for failure messages.
#ifndef K32PNM_TESTS_WRITE_SUPPORT_H
#define K32PNM_TESTS_WRITE_SUPPORT_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace write_support {

using Rows = std::vector<std::vector<BYTE>>;

constexpr uint32_t kSignatureAt = 730;
constexpr uint32_t kPrivateVersionAt = 734;
constexpr uint32_t kAsciiTypeAt = 736;
constexpr uint32_t kPrivateSizeAt = 684;
constexpr uint32_t kWidthAt = 592;
constexpr uint32_t kHeightAt = 596;

// A record as this format's scan leaves it, as far as FileWrite looks at it.
inline HGLOBAL NewOwnRecord(FormatId id, int32_t asciiType, int32_t width, int32_t height) {
    const FormatConstants& format = Format(id);
    HGLOBAL record = NewHostRecord(format.recordSize);
    SetRecordField32(record, kWidthAt, width);
    SetRecordField32(record, kHeightAt, height);
    SetRecordField32(record, kPrivateSizeAt, format.privateSize);
    SetRecordField32(record, kSignatureAt, static_cast<int32_t>(format.signature));
    SetRecordField32(record, kPrivateVersionAt, 400);
    SetRecordField32(record, kAsciiTypeAt, asciiType);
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

// A host row with the padding bits behind a PBM row's last pixel cleared, so
// that rows compare in their pixel bits only.
inline std::vector<BYTE> PixelBits(std::vector<BYTE> row, FormatId id, int32_t width) {
    if (Format(id).samplesPerPixel == 0 && width % 8 != 0 && !row.empty())
        row.back() = static_cast<BYTE>(row.back() & (0xFF << (8 - width % 8)));
    return row;
}

// File bytes with line feeds and other bytes outside printable ASCII escaped.
inline std::string Shown(const std::string& bytes) {
    std::string shown;
    for (unsigned char byte : bytes) {
        if (byte == '\n') {
            shown += "\\n";
        } else if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += static_cast<char>(byte);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
        }
    }
    return shown;
}

inline std::string Repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

}  // namespace write_support

#endif
