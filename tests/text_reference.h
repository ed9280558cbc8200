// The text raster rules one byte at a time, kept as plain as they are stated,
// for checking the module's scanning against: whitespace is space, tab, line
// feed and carriage return; a "#" where whitespace may stand begins a comment
// that ends with the next line feed or carriage return; a sample is a run of
// digits cut to 255, and the byte that ends it is used up unless it is a "#",
// which begins a comment, or the end of the text ends it; a P1 pixel is one
// byte "0" (white) or "1".
#ifndef K32PNM_TESTS_TEXT_REFERENCE_H
#define K32PNM_TESTS_TEXT_REFERENCE_H

#include <cstdint>
#include <string>
#include <vector>

namespace reference {

inline bool IsBlank(unsigned char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}
inline bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

// Moves `at` past whitespace and comments.
inline void SkipBlanks(const std::string& text, size_t& at) {
    while (at < text.size()) {
        if (text[at] == '#') {
            while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
        } else if (!IsBlank(static_cast<unsigned char>(text[at]))) {
            return;
        }
        if (at < text.size()) ++at;
    }
}

// One sample from `at` on: false where none begins (a byte that is neither
// blank nor digit, or the end of the text); `at` then stands where it failed.
inline bool NextSample(const std::string& text, size_t& at, uint8_t& level) {
    SkipBlanks(text, at);
    if (at == text.size() || !IsDigit(static_cast<unsigned char>(text[at]))) return false;
    unsigned value = 0;
    while (at < text.size() && IsDigit(static_cast<unsigned char>(text[at]))) {
        value = value * 10 + static_cast<unsigned>(text[at] - '0');
        if (value > 255) value = 256;
        ++at;
    }
    if (at < text.size() && text[at] != '#') ++at;
    level = static_cast<uint8_t>(value > 255 ? 255 : value);
    return true;
}

// What an import of the raster text gives: the rows complete before the first
// failure, and whether there was none. maxValue 255, `perRow` samples a row.
struct Decoded {
    bool complete;
    std::vector<std::vector<uint8_t>> rows;
};

inline Decoded DecodeSamples(const std::string& text, size_t perRow, size_t rows) {
    Decoded decoded{true, {}};
    size_t at = 0;
    for (size_t row = 0; row < rows; ++row) {
        std::vector<uint8_t> bytes(perRow);
        for (uint8_t& level : bytes) {
            if (!NextSample(text, at, level)) {
                decoded.complete = false;
                return decoded;
            }
        }
        decoded.rows.push_back(bytes);
    }
    return decoded;
}

inline Decoded DecodePixels(const std::string& text, size_t width, size_t rows) {
    Decoded decoded{true, {}};
    size_t at = 0;
    for (size_t row = 0; row < rows; ++row) {
        std::vector<uint8_t> bytes((width + 7) / 8, 0);
        for (size_t pixel = 0; pixel < width; ++pixel) {
            SkipBlanks(text, at);
            if (at == text.size() || (text[at] != '0' && text[at] != '1')) {
                decoded.complete = false;
                return decoded;
            }
            if (text[at++] == '0') bytes[pixel / 8] |= static_cast<uint8_t>(0x80u >> (pixel % 8));
        }
        decoded.rows.push_back(bytes);
    }
    return decoded;
}

}  // namespace reference

#endif
