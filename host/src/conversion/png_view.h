// The PNG view of an image, for a person to look at, written row by row as
// the import delivers the rows: 1-bit gray for black and white, 8-bit gray
// where every pixel is a gray level, 8-bit RGB otherwise.
#ifndef PNMHOST_PNG_VIEW_H
#define PNMHOST_PNG_VIEW_H

#include <windows.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "moduleapi/pixels.h"

class PngWriter {
public:
    PngWriter() = default;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter();

    // Writes the signature and the header; false with a reason when the
    // image has no PNG view.
    bool Begin(HANDLE file, const RowLayout& layout, uint32_t height, std::string& error);
    bool Row(const uint8_t* row, std::string& error);
    bool End(std::string& error);

    // "1-bit gray", "gray", "RGB"
    const char* Kind() const;

private:
    enum class Mode { Bilevel, Gray, Rgb };

    bool Deflate(int flush, std::string& error);
    bool WriteChunk(const char* type, const uint8_t* data, size_t size, std::string& error);

    HANDLE file_ = INVALID_HANDLE_VALUE;
    RowLayout layout_;
    Mode mode_ = Mode::Rgb;
    size_t rowBytes_ = 0;
    size_t pixelBytes_ = 1;
    std::vector<Rgb> colours_;
    std::vector<uint8_t> previous_;
    std::vector<uint8_t> current_;
    std::vector<uint8_t> filtered_;  // five candidates: filter byte and row each
    std::vector<uint8_t> compressed_;
    z_stream zlib_{};
    bool zlibOpen_ = false;
};

#endif
