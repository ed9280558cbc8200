// The host's side of the row callbacks.
#include <cstring>

#include "harness/harness.h"

namespace {

LONG WINAPI CollectRow(ReadContext* context, LONG zero, LONG row, LONG width, LONG one,
                       LineBufferRef* line, LONG flags, LONG minusOne, LONG seven) {
    // The collector begins with its ReadContext, whose address the module passes on.
    RowCollector* collector = reinterpret_cast<RowCollector*>(context);
    DeliveredRow delivered;
    delivered.row = row;
    delivered.width = width;
    delivered.flags = flags;
    delivered.constants[0] = zero;
    delivered.constants[1] = one;
    delivered.constants[2] = minusOne;
    delivered.constants[3] = seven;
    delivered.sameContext = context == &collector->context;
    delivered.ref = line;
    delivered.address = line != nullptr ? line->row : nullptr;
    size_t bytes = collector->rowBytes;
    if (bytes == 0 && collector->format != nullptr)
        bytes = static_cast<size_t>(HostRowBytes(*collector->format, width));
    if (delivered.address != nullptr)
        delivered.bytes.assign(delivered.address, delivered.address + bytes);
    collector->rows.push_back(std::move(delivered));
    return collector->answer ? collector->answer(row) : 1;
}

LONG_PTR WINAPI SupplyRow(LONG_PTR writeContext, LONG zero, LONG row, LONG width, LONG one,
                          LONG flags, LONG minusOne, LONG seven) {
    RowSupplier* supplier = reinterpret_cast<RowSupplier*>(writeContext);
    RequestedRow request{{static_cast<LONG>(writeContext), zero, row, width, one, flags, minusOne,
                          seven}};
    supplier->requests.push_back(request);
    if (supplier->stop) {
        LONG_PTR answer = supplier->stop(row);
        if (IsWriteStop(answer)) return answer;
    }
    if (row >= 0 && static_cast<size_t>(row) < supplier->rows.size())
        supplier->current = supplier->rows[static_cast<size_t>(row)];
    else
        supplier->current.assign(3 * static_cast<size_t>(width > 0 ? width : 0) + 16, 0);
    supplier->ref.row = supplier->current.data();
    return reinterpret_cast<LONG_PTR>(&supplier->ref);
}

}  // namespace

LONG ImportRows(FormatId id, HFILE file, HGLOBAL fileData, RowCollector& collector) {
    collector.format = &Format(id);
    return Exports(id).FileRead(file, 0x5EED, fileData, &collector.context, CollectRow, 0x5EED);
}

LONG ExportRows(FormatId id, HFILE file, HGLOBAL fileData, RowSupplier& supplier) {
    return Exports(id).FileWrite(file, fileData, reinterpret_cast<LONG_PTR>(&supplier), SupplyRow);
}

ImportResult ImportBytes(FormatId id, const std::string& fileBytes) {
    TempFile file(fileBytes);
    return ImportFile(id, file.OpenRead());
}

ImportResult ImportFile(FormatId id, HFILE handle) {
    ImportResult result;
    result.scan = Exports(id).GetFileData(handle, 0, 0, 0);
    if (!IsScanRecord(result.scan)) return result;
    HGLOBAL record = reinterpret_cast<HGLOBAL>(result.scan);
    result.record = RecordBytes(record);
    RowCollector collector;
    result.read = ImportRows(id, handle, record, collector);
    result.rows = std::move(collector.rows);
    FreeScannedRecord(record);
    return result;
}
