// The checks the host makes on every row call: rows in order, each once, with
// the width, flags and constants agreed. An empty text means the call is sound.
#ifndef PNMHOST_ROW_PROTOCOL_H
#define PNMHOST_ROW_PROTOCOL_H

#include <windows.h>

#include <cstdint>
#include <string>

#include "hostapi/callbacks.h"

struct RowCall {
    uint32_t due;  // the row the host expects
    uint32_t width;
    uint32_t height;
};

// A PutLineProc call of an import; `needsBytes` when rows have bytes.
std::string CheckDelivery(const RowCall& expected, bool needsBytes, LONG zero, LONG row,
                          LONG width, LONG one, const LineBufferRef* line, LONG flags,
                          LONG minusOne, LONG seven);

// A GetLineProc call of an export.
std::string CheckRequest(const RowCall& expected, LONG zero, LONG row, LONG width, LONG one,
                         LONG flags, LONG minusOne, LONG seven);

#endif
