// Row callbacks and records that the host supplies to FileRead and FileWrite.
#ifndef K32PNM_HOSTAPI_CALLBACKS_H
#define K32PNM_HOSTAPI_CALLBACKS_H

#include <windows.h>

// Carries a row's address across the boundary; only the first field exists.
struct LineBufferRef {
    BYTE* row;
};

// Only the first field is read; it must be 1.
struct ReadContext {
    LONG version;
};

typedef LONG(WINAPI* PutLineProc)(ReadContext* context, LONG zero, LONG row, LONG width,
                                  LONG one, LineBufferRef* line, LONG flags, LONG minusOne,
                                  LONG seven);

// Returns a LineBufferRef address, or 0 / -1 to stop the write.
typedef LONG_PTR(WINAPI* GetLineProc)(LONG_PTR writeContext, LONG zero, LONG row, LONG width,
                                      LONG one, LONG flags, LONG minusOne, LONG seven);

// Row flags, on import and export alike.
constexpr LONG kRowEvery = 1;
constexpr LONG kRowLast = 2;
constexpr LONG kRowFirst = 4;

inline LONG RowFlags(LONG row, LONG height) {
    LONG flags = row == 0 ? (kRowEvery | kRowFirst) : kRowEvery;
    if (row == height - 1) flags |= kRowLast;
    return flags;
}

// A GetLineProc result that is not a row.
inline bool IsWriteStop(LONG_PTR result) { return result == 0 || result == -1; }

#endif
