// The PNM header grammar over a byte source. Free of platform calls, so that it
// can be driven from memory (a fuzzer) as well as from the scan's file window.
#ifndef K32PNM_PNM_HEADER_GRAMMAR_H
#define K32PNM_PNM_HEADER_GRAMMAR_H

#include <cstdint>

namespace pnm {

constexpr int32_t kHeaderWindowSize = 2048;

// The file as the grammar sees it: its first bytes in a window, the others
// fetched from a position on.
struct HeaderSource {
    const uint8_t* window;  // kHeaderWindowSize bytes, zero behind `length`
    int32_t length;         // bytes of the file in the window
    int64_t fileSize;       // beyond 4 GiB too
    // Bytes of the file from a position at or behind `length` on: `*count`,
    // at least one, at `*bytes`, valid until the next fetch. False when there
    // is none (the fetch reports why).
    bool (*fetch)(void* context, int64_t position, const uint8_t** bytes, int32_t* count);
    void* context;
};

struct HeaderFields {
    int32_t width;
    int32_t height;
    int32_t maxValue;    // only with three numbers
    int64_t dataOffset;  // file offset of the raster's first byte
};

enum HeaderOutcome {
    HEADER_OK,
    HEADER_NO_WIDTH,   // the byte where a number must begin is not a digit
    HEADER_NO_HEIGHT,
    HEADER_NO_MAXVALUE,
    HEADER_NUMBER_TOO_LARGE,    // above 2147483647
    HEADER_MAXVALUE_TOO_LARGE,  // above 65535 in a binary file: no two-byte sample holds it
    HEADER_FETCH_FAILED,        // reported by the source's fetch
};

// Parses from position 2, behind the magic. `numbers` is 2 (width, height) or 3
// (and maxValue). A binary header ends with exactly one separator behind the
// last number; a text header with all whitespace and comments behind it.
HeaderOutcome ParseHeader(const HeaderSource& source, int numbers, bool binary,
                          HeaderFields* fields);

}  // namespace pnm

#endif
