/*
 * Writes a PNG one row at a time, without holding the image. Begin comes first, then Row for each
 * row from top to bottom, then End; the rows are not counted here, so the caller must deliver as
 * many as the height given to Begin. Each row is brought into the chosen pixel form, tried with
 * five filters, and the best candidate is compressed. The previous row, the zlib stream and a
 * partly filled output buffer carry over from call to call, and a full buffer goes out as one IDAT
 * chunk.
 */
#include "conversion/png_view.h"

#include <cstdlib>
#include <cstring>

#include "console/text.h"
#include "conversion/row_memory.h"
#include "system/windows_error.h"

namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t kChunkData = 1u << 16;
constexpr int kFilters = 5;  // none, sub, up, average, Paeth

// PNG stores its numbers with the high byte first: 0x01020304 becomes 01 02 03 04.
void Put32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// Picks the neighbour closest to left + up - upLeft. For 10, 20 and 15 the estimate is 15, the
// distances are 5, 5 and 0, and upLeft is chosen. Ties go to left, then up; decoders use the same
// order, so it must not change.
uint8_t Paeth(int left, int up, int upLeft) {
    int estimate = left + up - upLeft;
    int toLeft = std::abs(estimate - left);
    int toUp = std::abs(estimate - up);
    int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<uint8_t>(left);
    return static_cast<uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

// Bilevel rows through no palette, or black then white, are PNG's 1-bit gray.
bool PlainBilevel(const RowLayout& layout) {
    if (layout.kind != PixelKind::Bilevel) return false;
    const std::vector<Rgb>& palette = layout.palette;
    if (palette.empty()) return true;
    return palette.size() >= 2 && Luma(palette[0]) == 0 && Luma(palette[1]) == 255 &&
           ShowsGray(layout);
}

}  // namespace

PngWriter::~PngWriter() {
    // deflateEnd may run only on a stream that deflateInit has set up, and Begin can fail before
    // that.
    if (zlibOpen_) deflateEnd(&zlib_);
}

const char* PngWriter::Kind() const {
    switch (mode_) {
        case Mode::Bilevel: return "1-bit gray";
        case Mode::Gray: return "gray";
        case Mode::Rgb: return "RGB";
    }
    return "";
}

bool PngWriter::Begin(HANDLE file, const RowLayout& layout, uint32_t height,
                      std::string& error) {
    if (layout.width == 0 || height == 0) {
        error = "an image without pixels has no PNG view";
        return false;
    }
    // PNG limits width and height to 31 bits.
    if (layout.width > 0x7fffffffu || height > 0x7fffffffu) {
        error = "the image is too large for a PNG view";
        return false;
    }
    file_ = file;
    layout_ = layout;
    mode_ = PlainBilevel(layout) ? Mode::Bilevel : ShowsGray(layout) ? Mode::Gray : Mode::Rgb;
    // Also the distance from a byte to its left neighbour in the filters; PNG uses 1 where a pixel
    // is smaller than a byte.
    pixelBytes_ = mode_ == Mode::Rgb ? 3 : 1;
    uint64_t width = layout.width;
    // Reckoned in 64 bits, since 2000000000 RGB pixels need 6000000000 bytes, more than a 32-bit
    // size_t can hold.
    uint64_t rowBytes = mode_ == Mode::Bilevel ? (width + 7) / 8 : pixelBytes_ * width;
    // A fresh buffer is all zeros: the row above the first.
    if ((mode_ != Mode::Bilevel && !MakeRoom(colours_, layout.width, layout.width, error)) ||
        !MakeRoom(previous_, rowBytes, layout.width, error) ||
        !MakeRoom(current_, rowBytes, layout.width, error) ||
        !MakeRoom(filtered_, kFilters * (rowBytes + 1), layout.width, error)) {
        return false;
    }
    // Narrowed only now: MakeRoom has shown that this many bytes fit in memory.
    rowBytes_ = static_cast<size_t>(rowBytes);
    compressed_.resize(kChunkData);
    if (deflateInit(&zlib_, Z_DEFAULT_COMPRESSION) != Z_OK) {
        error = "cannot start the PNG compression";
        return false;
    }
    zlibOpen_ = true;
    zlib_.next_out = compressed_.data();
    zlib_.avail_out = static_cast<uInt>(compressed_.size());
    // The last three bytes stay 0: compression method, filter method and no interlacing.
    uint8_t header[13] = {};
    Put32(header, layout.width);
    Put32(header + 4, height);
    header[8] = mode_ == Mode::Bilevel ? 1 : 8;  // bit depth
    header[9] = mode_ == Mode::Rgb ? 2 : 0;      // colour type: RGB or gray
    if (!WriteAll(file_, kSignature, sizeof kSignature)) {
        error = "cannot write the PNG: " + WindowsErrorText(GetLastError());
        return false;
    }
    return WriteChunk("IHDR", header, sizeof header, error);
}

bool PngWriter::Row(const uint8_t* row, std::string& error) {
    if (mode_ == Mode::Bilevel) {
        // The packed bits already have PNG's form, so they are copied without decoding.
        std::memcpy(current_.data(), row, rowBytes_);
    } else {
        DecodeRow(layout_, row, colours_.data());
        EncodeRow(mode_ == Mode::Rgb ? PixelKind::Rgb : PixelKind::Gray, colours_.data(),
                  layout_.width, current_.data());
    }
    // Each filter in turn; the row whose bytes sum smallest as signed values
    // goes out, as libpng chooses.
    size_t best = 0;
    uint64_t bestSum = UINT64_MAX;
    for (int filter = 0; filter < kFilters; ++filter) {
        // Each candidate has its own slot, led by the filter number that PNG wants before every
        // row.
        uint8_t* out = filtered_.data() + filter * (rowBytes_ + 1);
        out[0] = static_cast<uint8_t>(filter);
        uint64_t sum = 0;
        for (size_t i = 0; i < rowBytes_; ++i) {
            // Pixels left of the row count as 0. In RGB the step of 3 compares red with red, so
            // byte 4 is predicted from byte 1.
            int left = i >= pixelBytes_ ? current_[i - pixelBytes_] : 0;
            int up = previous_[i];
            int upLeft = i >= pixelBytes_ ? previous_[i - pixelBytes_] : 0;
            int predicted = 0;
            switch (filter) {
                case 1: predicted = left; break;
                case 2: predicted = up; break;
                case 3: predicted = (left + up) / 2; break;
                case 4: predicted = Paeth(left, up, upLeft); break;
                default: break;
            }
            // The difference wraps modulo 256 and the decoder's addition wraps back: 5 - 250 is
            // stored as 11, and 250 + 11 gives 5 again.
            uint8_t value = static_cast<uint8_t>(current_[i] - predicted);
            out[i + 1] = value;
            // A byte of 255 stands for -1 and adds 1; 128 adds 128.
            sum += value < 128 ? value : 256 - value;
        }
        // On equal sums the lower filter number stays.
        if (sum < bestSum) {
            bestSum = sum;
            best = static_cast<size_t>(filter);
        }
    }
    // This row becomes the one above the next. It has to wait until all filters have run, and the
    // old contents now in current_ are overwritten by the next call.
    previous_.swap(current_);
    zlib_.next_in = filtered_.data() + best * (rowBytes_ + 1);
    zlib_.avail_in = static_cast<uInt>(rowBytes_ + 1);
    return Deflate(Z_NO_FLUSH, error);
}

bool PngWriter::End(std::string& error) {
    zlib_.next_in = nullptr;
    zlib_.avail_in = 0;
    return Deflate(Z_FINISH, error) && WriteChunk("IEND", nullptr, 0, error);
}

bool PngWriter::Deflate(int flush, std::string& error) {
    for (;;) {
        // Z_BUF_ERROR is not a failure: it only says that nothing could be done, as when the input
        // was used up just as the buffer filled.
        int result = deflate(&zlib_, flush);
        if (result == Z_STREAM_ERROR) {
            error = "cannot compress the PNG";
            return false;
        }
        // A full buffer may mean that zlib holds more output, so the loop goes round again. With
        // room left and no finish asked for, all input has been consumed and filtered_ can be
        // reused.
        bool full = zlib_.avail_out == 0;
        bool finished = flush == Z_FINISH && result == Z_STREAM_END;
        if (full || finished) {
            size_t size = compressed_.size() - zlib_.avail_out;
            // At the end the buffer may be partly filled; an empty one makes no chunk.
            if (size > 0 && !WriteChunk("IDAT", compressed_.data(), size, error)) return false;
            zlib_.next_out = compressed_.data();
            zlib_.avail_out = static_cast<uInt>(compressed_.size());
        }
        if (finished) return true;
        if (!full && flush != Z_FINISH) return true;
    }
}

bool PngWriter::WriteChunk(const char* type, const uint8_t* data, size_t size,
                           std::string& error) {
    uint8_t head[8];
    Put32(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    // The checksum covers the type and the data but not the length in front of them.
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    Put32(tail, static_cast<uint32_t>(crc));
    if (WriteAll(file_, head, sizeof head) && (size == 0 || WriteAll(file_, data, size)) &&
        WriteAll(file_, tail, sizeof tail)) {
        return true;
    }
    error = "cannot write the PNG: " + WindowsErrorText(GetLastError());
    return false;
}
