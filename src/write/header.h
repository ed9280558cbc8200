// The header FileWrite puts at the start of the file: magic, size line and,
// where the format has one, the maximum value 255.
#ifndef K32PNM_WRITE_HEADER_H
#define K32PNM_WRITE_HEADER_H

#include <windows.h>

#include <cstdint>

#include "module/formats.h"

constexpr size_t kHeaderBufferSize = 1024;
// Every sample the writers put out is a byte, whatever the record said.
constexpr int32_t kWrittenMaxValue = 255;

// PGM and PPM carry a maximum value; PBM has none.
inline bool HasMaxValue(const FormatConstants& format) { return format.headerNumbers == 3; }

// Fills the buffer with zeros, then with the header: "P", the text or binary
// digit, a line feed, and the numbers each line ended by one line feed.
// Returns the header's length.
UINT BuildHeader(char (&header)[kHeaderBufferSize], const FormatConstants& format, bool text,
                 int32_t width, int32_t height);

#endif
