#include "filedata/filedata.h"
#include "read/raster_read.h"

LONG DeliverRows(RasterRead& read, RowFill fill) {
    LineBufferRef line{read.row};
    // The record stays the host's during the read: height is taken from it for every row.
    for (LONG row = 0; row < filedata::Height(read.record); ++row) {
        if (!fill(read)) return kReadFailed;
        LONG flags = RowFlags(row, filedata::Height(read.record));
        LONG answer = read.putLine(read.context, 0, row, read.width, 1, &line, flags, -1, 7);
        if (answer <= 0) return answer;
    }
    return kReadComplete;
}
