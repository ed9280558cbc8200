/*
 * Joins the module's FileRead and FileWrite, which each run a row loop of their own, by way of a
 * single row buffer. FileWrite runs on the host's fiber and calls GetRow, which switches to the
 * reader fiber; there FileRead runs until PutRow has filled the buffer and switches back. The
 * fibers share one Stream and take turns, so it needs no lock. StreamConvert sets this up, lets
 * the reader finish and then decides which side failed.
 */
#include "conversion/convert_stream.h"

#include <cstring>
#include <vector>

#include "console/progress.h"
#include "conversion/import.h"
#include "conversion/row_memory.h"
#include "moduleapi/row_protocol.h"

namespace {

// The host's thread becomes a fiber at its first conversion and stays one.
LPVOID threadFiber = nullptr;

// delivery.due counts the rows the reader has handed over, supply.due those passed to the writer.
// Both fibers work through its address, so it has to live until the reader fiber is deleted.
struct Stream {
    const StreamRequest* request = nullptr;
    LPVOID writer = nullptr;
    LPVOID reader = nullptr;
    RowCall delivery;
    RowCall supply;
    size_t inBytes = 0;
    std::vector<Rgb> colours;
    bool convert = false;
    // The row handed to FileWrite; the module may change its bytes.
    std::vector<uint8_t> row;
    LineBufferRef line{nullptr};
    bool readerStarted = false;
    bool readerDone = false;
    bool stopReader = false;
    LONG readResult = 0;
    std::vector<ErrorReport> readReports;
    std::vector<ErrorReport> writeReports;
    std::string readError;
    std::string writeError;
    Progress* progress = nullptr;
};

// PutRow casts the ReadContext pointer back to this type, so context must stay the first member.
struct StreamReadContext {
    ReadContext context;
    Stream* stream;
};

// Each side's reports are taken whenever the other side takes over.
void KeepReports(std::vector<ErrorReport>& into) {
    std::vector<ErrorReport> reports = TakeReports();
    into.insert(into.end(), reports.begin(), reports.end());
}

LONG WINAPI PutRow(ReadContext* context, LONG zero, LONG row, LONG width, LONG one,
                   LineBufferRef* line, LONG flags, LONG minusOne, LONG seven) {
    Stream& stream = *reinterpret_cast<StreamReadContext*>(context)->stream;
    stream.readError = CheckDelivery(stream.delivery, stream.inBytes != 0, zero, row, width, one,
                                     line, flags, minusOne, seven);
    if (!stream.readError.empty()) return 0;
    const RowLayout& from = stream.request->from;
    if (stream.convert) {
        DecodeRow(from, line->row, stream.colours.data());
        EncodeRow(stream.request->to->kind, stream.colours.data(), from.width, stream.row.data());
    } else if (stream.inBytes != 0) {
        std::memcpy(stream.row.data(), line->row, stream.inBytes);
    }
    // Raised before the switch, because GetRow compares this count to see whether a row came.
    ++stream.delivery.due;
    KeepReports(stream.readReports);
    SwitchToFiber(stream.writer);
    // Reached when the writer switches back. stopReader is read this late because it may be set
    // while this fiber waits.
    return stream.stopReader ? 0 : 1;
}

void WINAPI ReaderMain(LPVOID parameter) {
    Stream& stream = *static_cast<Stream*>(parameter);
    const ScannedFile& in = *stream.request->in;
    StreamReadContext context{ReadContext{1}, &stream};
    stream.readResult = in.format->FileRead(in.file, 0, in.record, &context.context, PutRow, 0);
    KeepReports(stream.readReports);
    stream.readerDone = true;
    // A fiber must not return; the writer deletes this one.
    for (;;) SwitchToFiber(stream.writer);
}

// The writer's reports are put aside before the switch; the reader's next TakeReports would
// otherwise claim them.
void RunReader(Stream& stream) {
    stream.readerStarted = true;
    KeepReports(stream.writeReports);
    SwitchToFiber(stream.reader);
}

LONG_PTR WINAPI GetRow(LONG_PTR writeContext, LONG zero, LONG row, LONG width, LONG one,
                       LONG flags, LONG minusOne, LONG seven) {
    Stream& stream = *reinterpret_cast<Stream*>(writeContext);
    stream.writeError = CheckRequest(stream.supply, zero, row, width, one, flags, minusOne, seven);
    if (!stream.writeError.empty() || stream.readerDone) return 0;
    uint32_t before = stream.delivery.due;
    RunReader(stream);
    // An unchanged count means that the reader ended without another accepted row, so FileWrite
    // gets 0 in place of a buffer.
    if (stream.delivery.due == before) return 0;
    ++stream.supply.due;
    stream.progress->Update(stream.supply.due);
    return reinterpret_cast<LONG_PTR>(&stream.line);
}

}  // namespace

bool StreamConvert(const StreamRequest& request, Failure& failure, bool& inputFailed) {
    Stream stream;
    stream.request = &request;
    uint32_t width = request.from.width;
    stream.delivery = RowCall{0, width, request.height};
    stream.supply = RowCall{0, width, request.height};
    stream.inBytes = static_cast<size_t>(RowBytes(request.from.kind, width));
    stream.convert = NeedsConversion(request.from, request.to->kind);
    // An image without rows needs no room for one, whatever its width.
    uint32_t roomWidth = request.height != 0 ? width : 0;
    uint64_t outBytes = RowBytes(request.to->kind, roomWidth);
    // Rows without bytes still get a buffer, so the module never sees a null row.
    if ((stream.convert && !MakeRoom(stream.colours, roomWidth, width, failure.message)) ||
        !MakeRoom(stream.row, outBytes != 0 ? outBytes : 1, width, failure.message)) {
        // The room needed follows from the image's width, so a shortage is charged to the input.
        inputFailed = true;
        return false;
    }
    stream.line.row = stream.row.data();
    // Converting a thread that is already a fiber fails, so the handle is kept for later
    // conversions.
    if (threadFiber == nullptr) threadFiber = ConvertThreadToFiber(nullptr);
    stream.writer = threadFiber;
    stream.reader = CreateFiber(0, ReaderMain, &stream);
    if (stream.writer == nullptr || stream.reader == nullptr) {
        failure.message = "cannot start the conversion (error " + std::to_string(GetLastError()) +
                          ")";
        inputFailed = false;
        return false;
    }
    Progress progress("converting", request.in->path + " to " + request.outName, request.height);
    stream.progress = &progress;
    // Reports left from earlier calls are dropped here, so that they are not charged to this
    // conversion.
    TakeReports();
    LONG writeResult = request.to->FileWrite(request.out, request.record,
                                             reinterpret_cast<LONG_PTR>(&stream), GetRow);
    KeepReports(stream.writeReports);
    // The reader finishes its call: to the end after a complete write, or
    // stopped by its next row after a failed one. An image without rows is
    // still read, so that the whole input is checked.
    if (!stream.readerDone && (stream.readerStarted || writeResult == 1)) {
        // After a complete write the waiting PutRow returns 1 and FileRead goes on to its end;
        // after a failed one PutRow returns 0. With a height of 0 and a write result of 1, an
        // unstarted reader runs here for the first time.
        stream.stopReader = writeResult != 1;
        RunReader(stream);
    }
    DeleteFiber(stream.reader);

    // A reader that was told to stop may well return something other than 1, which is no fault of
    // the input.
    bool readFailed = stream.readerDone && stream.readResult != 1 && !stream.stopReader;
    inputFailed = !stream.readError.empty() || readFailed;
    // The reader's failure is told first, since a missing row can make the export fail as a
    // consequence.
    if (!stream.readError.empty()) {
        failure.message = stream.readError;
        failure.reports = stream.readReports;
        return false;
    }
    if (readFailed) {
        failure.reports = stream.readReports;
        failure.answered = true;
        failure.result = stream.readResult;
        DescribeImportFailure(*request.in, stream.delivery.due, stream.readResult, failure);
        return false;
    }
    // Set ahead of the checks below, so failure carries the export's reports and result even when
    // true is returned.
    failure.reports = stream.writeReports;
    failure.answered = true;
    failure.result = writeResult;
    if (!stream.writeError.empty()) {
        failure.message = stream.writeError;
        return false;
    }
    if (writeResult != 1) {
        failure.message = "the file could not be written to its end (is the disk full?)";
        failure.detail = request.to->info.shortName + " export failed (result " +
                         std::to_string(writeResult) + ")";
        return false;
    }
    // A result of 1 is not enough: an export that asked for 90 of 100 rows is refused here.
    if (stream.supply.due != request.height) {
        failure.message = "the export ended after " + std::to_string(stream.supply.due) + " of " +
                          std::to_string(request.height) + " rows";
        return false;
    }
    return true;
}
