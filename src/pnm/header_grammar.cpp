#include "pnm/header_grammar.h"

#include <cstring>

#include "pnm/byte_classes.h"

namespace pnm {

namespace {

constexpr int32_t kLargestNumber = 2147483647;
constexpr int32_t kLargestBinaryMaxValue = 65535;
constexpr int kMaxValueIndex = 2;

enum Step { STEP_BYTE, STEP_END, STEP_FAILED };

struct Cursor {
    const HeaderSource& source;
    int64_t position;
    uint8_t byte;  // the byte at position
    // The file's bytes at hand: the window, later the last fetch's.
    const uint8_t* span;
    int64_t spanStart;
    int64_t spanEnd;
};

bool Fetch(Cursor& cursor) {
    if (cursor.position < cursor.spanStart || cursor.position >= cursor.spanEnd) {
        int32_t count = 0;
        const HeaderSource& source = cursor.source;
        if (!source.fetch(source.context, cursor.position, &cursor.span, &count)) return false;
        cursor.spanStart = cursor.position;
        cursor.spanEnd = cursor.position + count;
    }
    cursor.byte = cursor.span[cursor.position - cursor.spanStart];
    return true;
}

// With endAllowed, reaching the end of the file is no failure: the header is complete.
Step Advance(Cursor& cursor, bool endAllowed) {
    ++cursor.position;
    if (endAllowed && cursor.position >= cursor.source.fileSize) return STEP_END;
    return Fetch(cursor) ? STEP_BYTE : STEP_FAILED;
}

// Whether one of the eight bytes is a line feed or a carriage return: a byte
// equal to one of them is zero after the exclusive or, and the subtraction
// sets the high bit of the lowest zero byte.
inline bool HasLineEnd(uint64_t eight) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    const uint64_t lineFeeds = eight ^ (kOnes * '\n');
    const uint64_t returns = eight ^ (kOnes * '\r');
    return ((((lineFeeds - kOnes) & ~lineFeeds) | ((returns - kOnes) & ~returns)) & kHighBits) != 0;
}

// Moves to the line end that closes the comment beginning at the current byte.
// The bytes at hand are searched without a fetch for each, so that a long
// comment costs what reading it costs.
Step SkipComment(Cursor& cursor, bool endAllowed) {
    for (;;) {
        int64_t limit = cursor.spanEnd;
        if (endAllowed && limit > cursor.source.fileSize) limit = cursor.source.fileSize;
        const uint8_t* const span = cursor.span;
        const int64_t start = cursor.spanStart;
        int64_t position = cursor.position;
        uint64_t eight;
        while (position + 8 < limit) {
            std::memcpy(&eight, span + (position + 1 - start), sizeof eight);
            if (HasLineEnd(eight)) break;
            position += 8;
        }
        while (position + 1 < limit) {
            ++position;
            const uint8_t byte = span[position - start];
            if (IsLineEnd(byte)) {
                cursor.position = position;
                cursor.byte = byte;
                return STEP_BYTE;
            }
        }
        cursor.position = position;
        Step step = Advance(cursor, endAllowed);
        if (step != STEP_BYTE) return step;
        if (IsLineEnd(cursor.byte)) return STEP_BYTE;
    }
}

// Passes over whitespace and comments from the current byte on.
Step SkipSeparators(Cursor& cursor, bool endAllowed) {
    for (;;) {
        if (cursor.byte == kCommentMark) {
            Step step = SkipComment(cursor, endAllowed);
            if (step != STEP_BYTE) return step;
        } else if (!IsSpace(cursor.byte)) {
            return STEP_BYTE;
        }
        Step step = Advance(cursor, endAllowed);
        if (step != STEP_BYTE) return step;
    }
}

// The whitespace right behind the magic is read from the zero-padded window, so a
// file that ends there meets a NUL instead of its end.
bool SkipSpaceAfterMagic(Cursor& cursor) {
    for (;; ++cursor.position) {
        if (cursor.position < kHeaderWindowSize)
            cursor.byte = cursor.source.window[cursor.position];
        else if (!Fetch(cursor))
            return false;
        if (!IsSpace(cursor.byte)) return true;
    }
}

// The raster of a binary file begins behind one separator: the terminator, or
// the comment it opens with its line end; CR LF is one line end.
HeaderOutcome EndBinaryHeader(Cursor& cursor, HeaderFields* fields) {
    if (cursor.byte == kCommentMark && SkipComment(cursor, false) != STEP_BYTE)
        return HEADER_FETCH_FAILED;
    int64_t offset = cursor.position + 1;
    if (cursor.byte == '\r' && offset < cursor.source.fileSize) {
        cursor.position = offset;
        if (!Fetch(cursor)) return HEADER_FETCH_FAILED;
        if (cursor.byte == '\n') ++offset;
    }
    fields->dataOffset = offset;
    return HEADER_OK;
}

}  // namespace

HeaderOutcome ParseHeader(const HeaderSource& source, int numbers, bool binary,
                          HeaderFields* fields) {
    static const HeaderOutcome kMissing[] = {HEADER_NO_WIDTH, HEADER_NO_HEIGHT, HEADER_NO_MAXVALUE};
    int32_t* const values[] = {&fields->width, &fields->height, &fields->maxValue};

    Cursor cursor{source, 2, 0, source.window, 0, source.length};
    if (!SkipSpaceAfterMagic(cursor)) return HEADER_FETCH_FAILED;
    if (SkipSeparators(cursor, false) != STEP_BYTE) return HEADER_FETCH_FAILED;

    for (int k = 0; k < numbers; ++k) {
        if (!IsDigit(cursor.byte)) return kMissing[k];
        int64_t value = 0;
        do {
            value = value * 10 + (cursor.byte - '0');
            if (value > kLargestNumber) return HEADER_NUMBER_TOO_LARGE;
            if (Advance(cursor, false) != STEP_BYTE) return HEADER_FETCH_FAILED;
        } while (IsDigit(cursor.byte));
        *values[k] = static_cast<int32_t>(value);
        if (binary && k == kMaxValueIndex && value > kLargestBinaryMaxValue)
            return HEADER_MAXVALUE_TOO_LARGE;

        // The current byte is the number's terminator.
        bool last = k == numbers - 1;
        if (last && binary) return EndBinaryHeader(cursor, fields);
        Step step = STEP_BYTE;
        if (cursor.byte != kCommentMark) step = Advance(cursor, last);
        if (step == STEP_BYTE) step = SkipSeparators(cursor, last);
        if (step == STEP_FAILED) return HEADER_FETCH_FAILED;
        if (step == STEP_END) {
            fields->dataOffset = source.fileSize;
            return HEADER_OK;
        }
    }
    fields->dataOffset = cursor.position;
    return HEADER_OK;
}

}  // namespace pnm
