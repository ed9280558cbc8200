#include "import.h"

#include "file_data.h"
#include "progress.h"

namespace {

// What the host is willing to hold of one image.
constexpr uint64_t kMaxImageBytes = 256u << 20;

struct ImportSink {
    Image* image = nullptr;
    size_t rowBytes = 0;
    uint32_t delivered = 0;
    std::string protocolError;
    Progress* progress = nullptr;
};

// The ReadContext comes first, so the module's context pointer leads back to the sink.
struct SinkContext {
    ReadContext context;
    ImportSink* sink;
};

// Rows must come in order, each once, with the constants and flags agreed.
std::string CheckDelivery(const ImportSink& sink, LONG zero, LONG row, LONG width, LONG one,
                          const LineBufferRef* line, LONG flags, LONG minusOne, LONG seven) {
    const Image& image = *sink.image;
    if (row != static_cast<LONG>(sink.delivered) || sink.delivered >= image.height) {
        return "the module delivered row " + std::to_string(row) + " where row " +
               std::to_string(sink.delivered) + " of " + std::to_string(image.height) + " was due";
    }
    if (width != static_cast<LONG>(image.width)) {
        return "row " + std::to_string(row) + " came with width " + std::to_string(width);
    }
    LONG wantFlags = RowFlags(row, static_cast<LONG>(image.height));
    if (flags != wantFlags) {
        return "row " + std::to_string(row) + " came with flags " + std::to_string(flags) +
               ", want " + std::to_string(wantFlags);
    }
    if (zero != 0 || one != 1 || minusOne != -1 || seven != 7) {
        return "row " + std::to_string(row) + " came with the constants " + std::to_string(zero) +
               ", " + std::to_string(one) + ", " + std::to_string(minusOne) + ", " +
               std::to_string(seven) + ", want 0, 1, -1, 7";
    }
    if (line == nullptr || (line->row == nullptr && sink.rowBytes != 0)) {
        return "row " + std::to_string(row) + " came without its bytes";
    }
    return std::string();
}

LONG WINAPI PutRow(ReadContext* context, LONG zero, LONG row, LONG width, LONG one,
                   LineBufferRef* line, LONG flags, LONG minusOne, LONG seven) {
    ImportSink& sink = *reinterpret_cast<SinkContext*>(context)->sink;
    sink.protocolError = CheckDelivery(sink, zero, row, width, one, line, flags, minusOne, seven);
    if (!sink.protocolError.empty()) return 0;
    std::vector<uint8_t>& rows = sink.image->rows;
    rows.insert(rows.end(), line->row, line->row + sink.rowBytes);
    ++sink.delivered;
    sink.progress->Update(sink.delivered);
    return 1;
}

bool PrepareImage(const FileDataFields& fields, Image& image, Failure& failure) {
    if (!RecordPixelKind(fields, image.kind)) {
        failure.message = "the record has " + std::to_string(fields.bitsPerPixel) +
                          " bits per pixel, which this host does not know";
        return false;
    }
    if (fields.width < 0 || fields.height < 0) {
        failure.message = "the record gives the size " + std::to_string(fields.width) + " x " +
                          std::to_string(fields.height);
        return false;
    }
    image.width = static_cast<uint32_t>(fields.width);
    image.height = static_cast<uint32_t>(fields.height);
    if (RowBytes(image.kind, image.width) * image.height > kMaxImageBytes) {
        failure.message = "an image of " + std::to_string(image.width) + " x " +
                          std::to_string(image.height) + " pixels is too large for this host";
        return false;
    }
    if (image.kind != PixelKind::Rgb) image.palette = PaletteColours(fields.palette);
    return true;
}

}  // namespace

bool ImportImage(const ScannedFile& scanned, Image& image, Failure& failure) {
    FileDataFields fields = ReadFileData(scanned.record);
    if (!PrepareImage(fields, image, failure)) return false;
    ImportSink sink;
    sink.image = &image;
    sink.rowBytes = static_cast<size_t>(RowBytes(image.kind, image.width));
    Progress progress("reading", scanned.path, image.height);
    sink.progress = &progress;
    SinkContext context{ReadContext{1}, &sink};
    TakeReports();
    LONG result = scanned.format->FileRead(scanned.file, 0, scanned.record, &context.context,
                                           PutRow, 0);
    failure.reports = TakeReports();
    failure.answered = true;
    failure.result = result;
    if (!sink.protocolError.empty()) {
        failure.message = sink.protocolError;
        return false;
    }
    if (result != 1) {
        failure.message = scanned.format->info.shortName + " import failed (result " +
                          std::to_string(result) + ")";
        return false;
    }
    if (sink.delivered != image.height) {
        failure.message = "the import ended after " + std::to_string(sink.delivered) + " of " +
                          std::to_string(image.height) + " rows";
        return false;
    }
    return true;
}

bool ScanAndImport(const Module& module, const std::string& path, ScannedFile& scanned,
                   Image& image) {
    Failure failure;
    if (ScanFile(module, path, scanned, failure) && ImportImage(scanned, image, failure)) return true;
    PrintFailure(path, failure);
    return false;
}
