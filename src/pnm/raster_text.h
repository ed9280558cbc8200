// Forming the raster text of P1, P2 and P3: tokens, blanks and line breaks in
// the writer's output buffer. Free of platform calls so that it can be driven
// from memory alone.
#ifndef K32PNM_PNM_RASTER_TEXT_H
#define K32PNM_PNM_RASTER_TEXT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace textraster {

constexpr int32_t kBufferSize = 2048;
// A piece goes to the file once this much is pending; it ends after a blank or
// a line feed, so it may be a few bytes longer.
constexpr int32_t kPieceSize = 2000;
// A line is broken after the blank that brings it to this many characters.
constexpr int32_t kLineWidth = 70;

// A sample's decimal text with its blank, as "%d" and one blank write it;
// `length` counts the blank. Unused bytes of `text` are blanks too, so all four
// bytes can be copied at once.
struct SampleText {
    char text[4];
    uint8_t length;
};

struct SampleTextTable {
    SampleText of[256];
};

constexpr SampleTextTable MakeSampleTextTable() {
    SampleTextTable table{};
    for (int value = 0; value < 256; ++value) {
        SampleText& entry = table.of[value];
        int digits = value >= 100 ? 3 : value >= 10 ? 2 : 1;
        for (int i = 0; i < 4; ++i) entry.text[i] = ' ';
        for (int i = digits - 1, rest = value; i >= 0; --i, rest /= 10) {
            entry.text[i] = static_cast<char>('0' + rest % 10);
        }
        entry.length = static_cast<uint8_t>(digits + 1);
    }
    return table;
}

inline constexpr SampleTextTable kSampleText = MakeSampleTextTable();

// What has been formed and not yet written.
struct TextOutput {
    char buffer[kBufferSize];
    int32_t pending;  // bytes at the front of buffer
    int32_t column;   // characters since the last line break; runs on across rows and pieces
};

inline void AppendLineFeed(TextOutput& out) { out.buffer[out.pending++] = '\n'; }

// Appends the tokens of a row's pixels from `pixel` on, each followed by its
// blank and by the line break that the column then calls for, until the row
// ends or the pending text reaches a piece; returns the pixel after the last
// one appended. samplesPerPixel 0 is one bit per pixel, most significant
// first, set meaning white ("0"); otherwise each sample is a decimal number,
// the samples of a pixel separated by single blanks. Pending is below
// kPieceSize before each pixel, so a token of at most 12 bytes and its line
// feed always fit. The position and the column stay in locals, so that the
// loop keeps them in registers.
template <int samplesPerPixel>
inline int32_t AppendPixelsOf(TextOutput& out, const uint8_t* row, int32_t pixel, int32_t width) {
    char* at = out.buffer + out.pending;
    const char* const piece = out.buffer + kPieceSize;
    int32_t column = out.column;
    for (; pixel < width && at < piece; ++pixel) {
        const char* const token = at;
        if constexpr (samplesPerPixel == 0) {
            const bool white = (row[pixel / 8] & (0x80u >> (pixel % 8))) != 0;
            at[0] = white ? '0' : '1';
            at[1] = ' ';
            at += 2;
        } else {
            const uint8_t* sample = row + static_cast<size_t>(pixel) * samplesPerPixel;
            for (int i = 0; i < samplesPerPixel; ++i) {
                const SampleText& text = kSampleText.of[sample[i]];
                std::memcpy(at, text.text, sizeof text.text);
                at += text.length;
            }
        }
        column += static_cast<int32_t>(at - token);
        if (column >= kLineWidth) {
            *at++ = '\n';
            column = 0;
        }
    }
    out.pending = static_cast<int32_t>(at - out.buffer);
    out.column = column;
    return pixel;
}

// The loop above compiled for each pixel layout of the formats (samplesPerPixel
// 0, 1 or 3), so that the loop over a pixel's samples unrolls.
inline int32_t AppendPixels(TextOutput& out, const uint8_t* row, int32_t pixel, int32_t width,
                            int samplesPerPixel) {
    switch (samplesPerPixel) {
        case 0: return AppendPixelsOf<0>(out, row, pixel, width);
        case 1: return AppendPixelsOf<1>(out, row, pixel, width);
        default: return AppendPixelsOf<3>(out, row, pixel, width);
    }
}

inline bool PieceReady(const TextOutput& out) { return out.pending >= kPieceSize; }

}  // namespace textraster

#endif
