#include "variant_files.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace bench {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr int kLineWidth = 70;

// The text raster as one running text: each token with its blank, a line feed
// after the blank that brings the line to 70 characters or more, and one more
// line feed at the very end; nothing at all for an image without pixels.
class TextRaster {
public:
    explicit TextRaster(std::FILE* file) : file_(file) {}

    void Token(const char* text, size_t length) {
        std::fwrite(text, 1, length, file_);
        std::fputc(' ', file_);
        column_ += static_cast<int>(length) + 1;
        any_ = true;
    }
    void EndPixel() {
        if (column_ < kLineWidth) return;
        std::fputc('\n', file_);
        column_ = 0;
    }
    void End() {
        if (any_) std::fputc('\n', file_);
    }

private:
    std::FILE* file_;
    int column_ = 0;
    bool any_ = false;
};

size_t Decimal(uint8_t value, char* text) {
    return static_cast<size_t>(std::snprintf(text, 4, "%u", static_cast<unsigned>(value)));
}

void WriteText(const TestImage& image, FormatId format, std::FILE* file) {
    TextRaster text(file);
    const int samples = format == FMT_PPM ? 3 : 1;
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = HostRow(image, format, y);
        for (int32_t x = 0; x < image.width; ++x) {
            if (format == FMT_PBM) {
                const bool white = (row[x / 8] & (0x80u >> (x % 8))) != 0;
                text.Token(white ? "0" : "1", 1);
            } else {
                for (int s = 0; s < samples; ++s) {
                    char digits[4];
                    text.Token(digits, Decimal(row[x * samples + s], digits));
                }
            }
            text.EndPixel();
        }
    }
    text.End();
}

// netpbm's plain PBM: the pixels of a row without blanks, a line feed after
// every 70 of them and at the end of the row.
void WriteNetpbmPlainBits(const TestImage& image, std::FILE* file) {
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = HostRow(image, FMT_PBM, y);
        for (int32_t x = 0; x < image.width; ++x) {
            const bool white = (row[x / 8] & (0x80u >> (x % 8))) != 0;
            std::fputc(white ? '0' : '1', file);
            if (x % kLineWidth == kLineWidth - 1 || x == image.width - 1) std::fputc('\n', file);
        }
    }
}

// The file's bit 1 is black, the host's white: every byte is inverted, padding too.
void WriteBinary(const TestImage& image, FormatId format, std::FILE* file) {
    const size_t rowBytes = RowBytes(format, image.width);
    std::unique_ptr<uint8_t[]> inverted(new uint8_t[rowBytes + 1]);
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = HostRow(image, format, y);
        if (format == FMT_PBM) {
            for (size_t i = 0; i < rowBytes; ++i) inverted[i] = static_cast<uint8_t>(~row[i]);
            row = inverted.get();
        }
        std::fwrite(row, 1, rowBytes, file);
    }
}

}  // namespace

bool WriteVariantFile(const TestImage& image, const Variant& variant, const std::string& path) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    std::fprintf(file.get(), "%s\n%d %d\n", variant.magic, static_cast<int>(image.width),
                 static_cast<int>(image.height));
    if (variant.format != FMT_PBM) std::fputs("255\n", file.get());
    if (variant.text && variant.format == FMT_PBM && image.texture == TEXTURE_NOISE) {
        WriteNetpbmPlainBits(image, file.get());
    } else if (variant.text) {
        WriteText(image, variant.format, file.get());
    } else {
        WriteBinary(image, variant.format, file.get());
    }
    return std::ferror(file.get()) == 0 && std::fclose(file.release()) == 0;
}

bool SameFileBytes(const std::string& path, const std::string& other) {
    File one(std::fopen(path.c_str(), "rb"));
    File two(std::fopen(other.c_str(), "rb"));
    if (!one || !two) return false;
    static char a[1 << 16];
    static char b[1 << 16];
    for (;;) {
        size_t got = std::fread(a, 1, sizeof a, one.get());
        if (std::fread(b, 1, sizeof b, two.get()) != got) return false;
        if (std::memcmp(a, b, got) != 0) return false;
        if (got < sizeof a) return true;
    }
}

}  // namespace bench
