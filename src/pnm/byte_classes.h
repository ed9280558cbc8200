// Byte classes of PNM headers and text rasters. Only these four bytes are
// whitespace; form feed, vertical tab and NUL are not.
#ifndef K32PNM_PNM_BYTE_CLASSES_H
#define K32PNM_PNM_BYTE_CLASSES_H

#include <cstdint>

namespace pnm {

enum ByteClass : uint8_t { BYTE_OTHER, BYTE_SPACE, BYTE_DIGIT };

struct ByteClassTable {
    ByteClass of[256];
};

constexpr uint8_t kSpaces[] = {' ', '\t', '\n', '\r'};

constexpr ByteClassTable MakeByteClassTable() {
    ByteClassTable table{};
    for (uint8_t space : kSpaces) table.of[space] = BYTE_SPACE;
    for (int digit = '0'; digit <= '9'; ++digit) table.of[digit] = BYTE_DIGIT;
    return table;
}

// A lookup, so that the per-byte work of the text readers stays an index and a comparison.
constexpr ByteClassTable kByteClass = MakeByteClassTable();

inline bool IsSpace(uint8_t byte) { return kByteClass.of[byte] == BYTE_SPACE; }
inline bool IsDigit(uint8_t byte) { return kByteClass.of[byte] == BYTE_DIGIT; }
inline bool IsLineEnd(uint8_t byte) { return byte == '\n' || byte == '\r'; }

constexpr uint8_t kCommentMark = '#';

}  // namespace pnm

#endif
