/*
 * Plays the host for the module: it opens the files, calls the module's functions and answers
 * their row callbacks. An import scans the file into a record, hands that record to fileRead on
 * the same open handle, and frees it afterwards. An export takes a record obtained earlier from
 * ScannedRecord and supplies rows on request. Each direction keeps its state in a struct on the
 * stack, which the callback gets back through the context pointer.
 */
#include "module_peer.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform.h"

namespace bench {

namespace {

// FileData's palette handle, which the host deletes with the record.
constexpr uint32_t kPaletteField = 612;

// The ReadContext comes first, so the context the module passes back leads to
// the rest of the host's state.
struct ImportHost {
    ReadContext context;
    const TestImage* expect;
    FormatId format;
    bool matches;
    int32_t rows;
    uint32_t touched;
};

// Reads both ends of each row and, given an expected image, compares the whole row. A mismatch
// clears matches for good, but the row is still counted and 1 returned.
LONG WINAPI TouchRow(ReadContext* context, LONG, LONG row, LONG width, LONG, LineBufferRef* line,
                     LONG, LONG, LONG) {
    ImportHost& host = *reinterpret_cast<ImportHost*>(context);
    const BYTE* bytes = line->row;
    const size_t rowBytes = RowBytes(host.format, width);
    if (rowBytes > 0) host.touched += bytes[0] + bytes[rowBytes - 1];
    // The width is tested before memcmp, since rowBytes comes from the module's width and may not
    // fit a row of the expected image.
    if (host.expect != nullptr &&
        (width != host.expect->width ||
         std::memcmp(bytes, HostRow(*host.expect, host.format, row), rowBytes) != 0)) {
        host.matches = false;
    }
    ++host.rows;
    return 1;
}

struct ExportHost {
    LineBufferRef line;
    const TestImage* image;
    FormatId format;
    bool copyRows;
    // Holds a single row that each call overwrites, so a supplied row lasts only until the next
    // request.
    std::vector<BYTE> copy;
};

// Rows go out from the image itself, except where the module changes the
// row it is handed (binary PBM inverts it in place): there from a copy.
LONG_PTR WINAPI SupplyRow(LONG_PTR writeContext, LONG, LONG row, LONG, LONG, LONG, LONG, LONG) {
    ExportHost& host = *reinterpret_cast<ExportHost*>(writeContext);
    const uint8_t* bytes = HostRow(*host.image, host.format, row);
    if (host.copyRows) {
        std::memcpy(host.copy.data(), bytes, host.copy.size());
        host.line.row = host.copy.data();
    } else {
        // The cast only fits the pointer type; the module must leave these bytes alone, as they
        // are the image's own.
        host.line.row = const_cast<BYTE*>(bytes);
    }
    return reinterpret_cast<LONG_PTR>(&host.line);
}

// Folds both failure values, 0 and -1, into null, so callers have one test to make. The file stays
// open for them to close.
HGLOBAL Scan(const FormatFunctions& functions, HFILE file) {
    LONG_PTR scan = functions.getFileData(file, 0, 0, 0);
    if (scan == 0 || scan == -1) return nullptr;
    return reinterpret_cast<HGLOBAL>(scan);
}

}  // namespace

void FreeRecord(HGLOBAL record) {
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(record));
    uint32_t palette = 0;
    if (data != nullptr) {
        // The handle is a 32-bit field and has to be copied out before GlobalFree; it is widened
        // to pointer size for DeleteObject. If the lock fails, palette stays 0 and only the record
        // is freed.
        std::memcpy(&palette, data + kPaletteField, sizeof palette);
        GlobalUnlock(record);
    }
    if (palette != 0) DeleteObject(reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(palette)));
    GlobalFree(record);
}

bool ModuleImport(const ModuleApi& api, const Variant& variant, const std::string& path,
                  const TestImage* expect) {
    const FormatFunctions& functions = api.format[variant.format];
    HFILE file = OpenForRead(path);
    if (file == HFILE_ERROR) return false;
    HGLOBAL record = Scan(functions, file);
    bool complete = false;
    if (record != nullptr) {
        ImportHost host{{1}, expect, variant.format, true, 0, 0};
        // fileRead runs first, and matches and rows are looked at only after it returns 1. Without
        // an expected image the row count is not checked.
        complete = functions.fileRead(file, 0, record, &host.context, TouchRow, 0) == 1 &&
                   host.matches && (expect == nullptr || host.rows == expect->height);
        FreeRecord(record);
    }
    CloseFile(file);
    return complete;
}

// The record outlives the file handle closed here; the caller releases it with FreeRecord.
HGLOBAL ScannedRecord(const ModuleApi& api, const Variant& variant, const std::string& path) {
    HFILE file = OpenForRead(path);
    if (file == HFILE_ERROR) return nullptr;
    HGLOBAL record = Scan(api.format[variant.format], file);
    CloseFile(file);
    return record;
}

bool ModuleExport(const ModuleApi& api, const Variant& variant, const TestImage& image,
                  HGLOBAL record, const std::string& path) {
    HFILE file = CreateForWrite(path);
    if (file == HFILE_ERROR) return false;
    ExportHost host{{nullptr}, &image, variant.format, variant.format == FMT_PBM && !variant.text,
                    {}};
    // The copy must have its full size before fileWrite starts, because SupplyRow takes the number
    // of bytes to copy from it.
    if (host.copyRows) host.copy.resize(RowBytes(variant.format, image.width));
    const FileWriteFn fileWrite = api.format[variant.format].fileWrite;
    LONG result = fileWrite(file, record, reinterpret_cast<LONG_PTR>(&host), SupplyRow);
    CloseFile(file);
    return result == 1;
}

}  // namespace bench
