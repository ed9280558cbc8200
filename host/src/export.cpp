#include "export.h"

#include <cstring>
#include <vector>

#include "progress.h"

namespace {

struct ExportSource {
    const Image* image = nullptr;
    size_t rowBytes = 0;
    uint32_t requested = 0;
    // The module may change the bytes it is handed, so it gets a copy.
    std::vector<uint8_t> current;
    LineBufferRef line{nullptr};
    std::string protocolError;
    Progress* progress = nullptr;
};

// Rows must be asked for in order, each once, with the constants and flags agreed.
std::string CheckRequest(const ExportSource& source, LONG zero, LONG row, LONG width, LONG one,
                         LONG flags, LONG minusOne, LONG seven) {
    const Image& image = *source.image;
    if (row != static_cast<LONG>(source.requested) || source.requested >= image.height) {
        return "the module asked for row " + std::to_string(row) + " where row " +
               std::to_string(source.requested) + " of " + std::to_string(image.height) +
               " was due";
    }
    if (width != static_cast<LONG>(image.width)) {
        return "the module asked for row " + std::to_string(row) + " with width " +
               std::to_string(width);
    }
    LONG wantFlags = RowFlags(row, static_cast<LONG>(image.height));
    if (flags != wantFlags) {
        return "the module asked for row " + std::to_string(row) + " with flags " +
               std::to_string(flags) + ", want " + std::to_string(wantFlags);
    }
    if (zero != 0 || one != 1 || minusOne != -1 || seven != 7) {
        return "the module asked for row " + std::to_string(row) + " with the constants " +
               std::to_string(zero) + ", " + std::to_string(one) + ", " +
               std::to_string(minusOne) + ", " + std::to_string(seven) + ", want 0, 1, -1, 7";
    }
    return std::string();
}

LONG_PTR WINAPI GetRow(LONG_PTR writeContext, LONG zero, LONG row, LONG width, LONG one,
                       LONG flags, LONG minusOne, LONG seven) {
    ExportSource& source = *reinterpret_cast<ExportSource*>(writeContext);
    source.protocolError = CheckRequest(source, zero, row, width, one, flags, minusOne, seven);
    if (!source.protocolError.empty()) return 0;
    const uint8_t* bytes = source.image->rows.data() + source.rowBytes * source.requested;
    if (source.rowBytes != 0) std::memcpy(source.current.data(), bytes, source.rowBytes);
    ++source.requested;
    source.progress->Update(source.requested);
    return reinterpret_cast<LONG_PTR>(&source.line);
}

}  // namespace

bool ExportImage(const ModuleFormat& format, HGLOBAL record, const Image& image,
                 const std::string& path, Failure& failure) {
    HFILE file = _lcreat(path.c_str(), 0);
    if (file == HFILE_ERROR) {
        failure.message = "cannot create the file (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    ExportSource source;
    source.image = &image;
    source.rowBytes = static_cast<size_t>(RowBytes(image.kind, image.width));
    // Rows without bytes still get a buffer, so the module never sees a null row.
    source.current.resize(source.rowBytes != 0 ? source.rowBytes : 1);
    source.line.row = source.current.data();
    LONG result;
    {
        Progress progress("writing", path, image.height);
        source.progress = &progress;
        TakeReports();
        result = format.FileWrite(file, record, reinterpret_cast<LONG_PTR>(&source), GetRow);
        failure.reports = TakeReports();
    }
    _lclose(file);
    failure.answered = true;
    failure.result = result;
    if (result == 1 && source.protocolError.empty() && source.requested != image.height) {
        source.protocolError = "the export ended after " + std::to_string(source.requested) +
                               " of " + std::to_string(image.height) + " rows";
    }
    if (result == 1 && source.protocolError.empty()) return true;
    failure.message = !source.protocolError.empty()
                          ? source.protocolError
                          : format.info.shortName + " export failed (result " +
                                std::to_string(result) + ")";
    // The module never deletes a file; a partial output is the host's to remove.
    if (!DeleteFileA(path.c_str())) {
        failure.message += "; the partial file could not be removed (error " +
                           std::to_string(GetLastError()) + ")";
    } else {
        failure.message += "; the partial file was removed";
    }
    return false;
}
