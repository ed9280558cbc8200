/*
 * Runs an import in which the module pushes the rows and the host receives them in a callback. The
 * scanned record first gives the layout and height; FileRead then calls back for each row, and the
 * callback checks the call, passes the row to the caller's function and counts it. That count is
 * the row expected next, the progress shown and, at the end, the proof that the import was
 * complete. An error raised on the host's side outranks whatever the module answered.
 */
#include "conversion/import.h"

#include "console/progress.h"
#include "conversion/diagnosis.h"
#include "hostapi/report.h"
#include "moduleapi/file_data.h"
#include "moduleapi/row_protocol.h"

namespace {

// Lives on the stack of ImportRows and borrows its pointers, so it is valid only while FileRead
// runs.
struct ImportSink {
    RowCall call;
    size_t rowBytes = 0;
    TakeRow take = nullptr;
    void* context = nullptr;
    std::string error;
    Progress* progress = nullptr;
};

// The ReadContext comes first, so the module's context pointer leads back to the sink.
struct SinkContext {
    ReadContext context;
    ImportSink* sink;
};

// Returns 1 to go on and 0 to stop; the reason for stopping stays in sink.error, where ImportRows
// finds it.
LONG WINAPI PutRow(ReadContext* context, LONG zero, LONG row, LONG width, LONG one,
                   LineBufferRef* line, LONG flags, LONG minusOne, LONG seven) {
    ImportSink& sink = *reinterpret_cast<SinkContext*>(context)->sink;
    sink.error = CheckDelivery(sink.call, sink.rowBytes != 0, zero, row, width, one, line, flags,
                               minusOne, seven);
    if (!sink.error.empty()) return 0;
    if (!sink.take(sink.context, line->row, sink.error)) return 0;
    // Counted only after the row was taken, so a refused row never appears as delivered.
    ++sink.call.due;
    sink.progress->Update(sink.call.due);
    return 1;
}

}  // namespace

bool RecordLayout(const ScannedFile& scanned, RowLayout& layout, uint32_t& height,
                  Failure& failure) {
    FileDataFields fields = ReadFileData(scanned.record);
    if (!RecordPixelKind(fields, layout.kind)) {
        failure.message = "the record has " + std::to_string(fields.bitsPerPixel) +
                          " bits per pixel, which this host does not know";
        return false;
    }
    // Tested while the sizes are still signed: a width of -1 would turn into 4294967295 in the
    // casts below.
    if (fields.width < 0 || fields.height < 0) {
        failure.message = "the record gives the size " + std::to_string(fields.width) + " x " +
                          std::to_string(fields.height);
        return false;
    }
    layout.width = static_cast<uint32_t>(fields.width);
    height = static_cast<uint32_t>(fields.height);
    // Rgb rows carry their colours themselves and need no palette.
    if (layout.kind != PixelKind::Rgb) layout.palette = PaletteColours(fields.palette);
    return true;
}

bool ScanForRows(const Module& module, const std::string& path, ScannedFile& scanned,
                 RowLayout& layout, uint32_t& height) {
    Failure failure;
    if (ScanFile(module, path, scanned, failure) &&
        RecordLayout(scanned, layout, height, failure))
        return true;
    PrintFailure(path, failure);
    return false;
}

bool ImportRows(const ScannedFile& scanned, const RowLayout& layout, uint32_t height,
                TakeRow take, void* context, Failure& failure) {
    ImportSink sink;
    sink.call = RowCall{0, layout.width, height};
    sink.rowBytes = static_cast<size_t>(RowBytes(layout.kind, layout.width));
    sink.take = take;
    sink.context = context;
    Progress progress("reading", scanned.path, height);
    sink.progress = &progress;
    SinkContext sinkContext{ReadContext{1}, &sink};
    // Drops reports left from earlier calls, so that those taken after FileRead belong to this
    // import.
    TakeReports();
    LONG result = scanned.format->FileRead(scanned.file, 0, scanned.record, &sinkContext.context,
                                           PutRow, 0);
    failure.reports = TakeReports();
    failure.answered = true;
    failure.result = result;
    // The host stopped the import itself, so its own reason is the message and the file is not
    // examined.
    if (!sink.error.empty()) {
        failure.message = sink.error;
        return false;
    }
    // Both conditions are needed: a module may answer 1 after 40 of 48 rows, and that is a failure
    // too.
    if (result == 1 && sink.call.due == height) return true;
    DescribeImportFailure(scanned, sink.call.due, result, failure);
    return false;
}

void DescribeImportFailure(const ScannedFile& scanned, uint32_t delivered, LONG result,
                           Failure& failure) {
    const ModuleFormat& format = *scanned.format;
    FileDataFields fields = ReadFileData(scanned.record);
    if (result == 1) {
        failure.message = "the import ended after " + std::to_string(delivered) + " of " +
                          std::to_string(fields.height) + " rows";
        return;
    }
    // One memory report is enough to settle the cause; the bytes of the file are then not blamed.
    bool noMemory = false;
    for (const ErrorReport& report : failure.reports) {
        noMemory = noMemory || report.code == ERR_MEMORY;
    }
    failure.message = noMemory ? "a row of " + std::to_string(fields.width) +
                                     " pixels needs more memory than the module could have"
                               : DescribeUnreadableRaster(scanned.file, format, fields, delivered);
    failure.detail = format.info.shortName + " import failed (result " + std::to_string(result) +
                     ")";
}
