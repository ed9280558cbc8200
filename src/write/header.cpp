#include "write/header.h"

#include <cstring>

UINT BuildHeader(char (&header)[kHeaderBufferSize], const FormatConstants& format, bool text,
                 int32_t width, int32_t height) {
    std::memset(header, 0, sizeof header);
    header[0] = 'P';
    header[1] = text ? format.textDigit : format.binaryDigit;
    header[2] = '\n';
    if (HasMaxValue(format)) {
        wsprintfA(header + 3, "%d %d\n%d\n", width, height, kWrittenMaxValue);
    } else {
        wsprintfA(header + 3, "%d %d\n", width, height);
    }
    return static_cast<UINT>(std::strlen(header));
}
