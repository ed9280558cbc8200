/*
 * Turns a file that could not be taken into a sentence about its own bytes. One entry point walks
 * the header number by number, the other looks for the damage in the raster behind a header that a
 * format accepted. Text is read through a buffered reader with one byte of lookahead, while a
 * binary raster is judged by sizes alone. Each check returns at the first thing it finds wrong, so
 * their order decides which message is given.
 */
#include "conversion/diagnosis.h"

#include <vector>

#include "system/pnm_start.h"

namespace {

constexpr uint64_t kLargestNumber = 2147483647;
constexpr uint64_t kLargestBinaryMaxValue = 65535;
constexpr UINT kChunk = 1u << 16;
constexpr const char* kNumberNames[] = {"width", "height", "maxValue"};

// The file's bytes from an offset on, read through the same calls as the module's.
class FileBytes {
public:
    // The handle is borrowed and not closed here. The seek makes the start independent of where
    // earlier reads left the file.
    FileBytes(HFILE file, LONG offset) : file_(file) {
        _llseek(file, offset, FILE_BEGIN);
    }

    // The next byte, or -1 at the end of the file.
    int Next() {
        // Both are 0 at first, so the first call fills the buffer as well.
        if (at_ == buffer_.size()) {
            buffer_.resize(kChunk);
            UINT count = _lread(file_, buffer_.data(), kChunk);
            // A read error counts as the end of the file, which leaves the callers one case to
            // test.
            if (count == static_cast<UINT>(HFILE_ERROR)) count = 0;
            buffer_.resize(count);
            at_ = 0;
            if (count == 0) return -1;
        }
        return buffer_[at_++];
    }

    // Stepping back works even right after a refill, since a byte just returned leaves at_ at 1 or
    // more in the same buffer. At the end of the file at_ stays untouched.
    int Peek() {
        int byte = Next();
        if (byte >= 0) --at_;
        return byte;
    }

private:
    HFILE file_;
    std::vector<unsigned char> buffer_;
    size_t at_ = 0;
};

bool IsBlank(int byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
           byte == '\r';
}

bool IsDigit(int byte) { return byte >= '0' && byte <= '9'; }

// Skips blanks and comments; the next byte is then the one behind them.
void SkipBlanks(FileBytes& bytes) {
    for (int byte = bytes.Peek(); byte >= 0; byte = bytes.Peek()) {
        // The first Next returns the '#' itself; the loop stops once the line end has been
        // consumed or the file is over.
        if (byte == '#') {
            while (byte >= 0 && byte != '\n' && byte != '\r') byte = bytes.Next();
        } else if (IsBlank(byte)) {
            bytes.Next();
        } else {
            return;
        }
    }
}

// The bytes up to the next blank, shortened for a message.
std::string Token(FileBytes& bytes) {
    std::string token;
    for (int byte = bytes.Peek(); byte >= 0 && !IsBlank(byte); byte = bytes.Peek()) {
        bytes.Next();
        // Only 12 characters are kept, with '?' for what cannot be printed, but the whole token is
        // consumed.
        if (token.size() < 12) token += byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '?';
    }
    return token;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

uint64_t FileSize(HFILE file) {
    DWORD high = 0;
    DWORD low = GetFileSize(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(file)), &high);
    // INVALID_FILE_SIZE can also be the low half of a real size, so the last error decides. A size
    // that cannot be had counts as 0.
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return 0;
    return (static_cast<uint64_t>(high) << 32) | low;
}

// Takes a row counted from 0 and names it from 1: 6 with height 48 gives "row 7 of 48".
std::string RowOf(uint64_t row, int64_t height) {
    return "row " + std::to_string(row + 1) + " of " + std::to_string(height);
}

// The row where a text raster stops making sense, or "".
std::string DescribeTextRaster(FileBytes& bytes, bool bilevel, uint64_t samplesPerRow,
                               int64_t height) {
    // samplesPerRow must not be 0, because it divides below. With 12 samples per row, sample 25
    // lies in row 25 / 12 = 2, which the message calls row 3.
    uint64_t wanted = samplesPerRow * static_cast<uint64_t>(height);
    for (uint64_t sample = 0; sample < wanted; ++sample) {
        SkipBlanks(bytes);
        int byte = bytes.Peek();
        if (byte < 0) return "the image data ends in " + RowOf(sample / samplesPerRow, height);
        bool sound = bilevel ? (byte == '0' || byte == '1') : IsDigit(byte);
        if (!sound) {
            return RowOf(sample / samplesPerRow, height) + " holds " + Quoted(Token(bytes)) +
                   " where " + (bilevel ? "0 or 1" : "a number") + " should stand";
        }
        // Bilevel digits may stand without blanks between them, "0110" being four samples, so
        // exactly one byte is taken.
        if (bilevel) {
            bytes.Next();
            continue;
        }
        while (IsDigit(bytes.Peek())) bytes.Next();
        // A number has to end at a blank, a comment or the end of the file. The digits are
        // consumed by now, so the message quotes from the offending byte on.
        int after = bytes.Peek();
        if (after >= 0 && !IsBlank(after) && after != '#') {
            return RowOf(sample / samplesPerRow, height) + " holds " + Quoted(Token(bytes)) +
                   " where a number should stand";
        }
    }
    return std::string();
}

}  // namespace

std::string DescribeRefusedFile(HFILE file) {
    if (FileSize(file) == 0) return "the file is empty";
    FileBytes bytes(file, 0);
    int p = bytes.Next();
    int digit = bytes.Next();
    if (!BeginsAsPnm(p, digit)) return kNotPnm;
    bool binary = digit >= '4';
    // The bitmap kinds, 1 and 4, have no maxValue in their header.
    int numbers = digit == '1' || digit == '4' ? 2 : 3;
    for (int i = 0; i < numbers; ++i) {
        std::string name = kNumberNames[i];
        SkipBlanks(bytes);
        if (bytes.Peek() < 0) return "the header ends before its " + name;
        if (!IsDigit(bytes.Peek())) return "the " + name + " is " + Quoted(Token(bytes)) + ", not a number";
        uint64_t value = 0;
        std::string digits;
        while (IsDigit(bytes.Peek())) {
            int next = bytes.Next();
            // Accumulation stops once the limit is passed, so a very long run of digits cannot
            // overflow the 64 bits. The digits themselves are still consumed, and up to 20 are
            // kept for the message.
            if (value <= kLargestNumber) value = value * 10 + static_cast<uint64_t>(next - '0');
            if (digits.size() < 20) digits += static_cast<char>(next);
        }
        if (value > kLargestNumber) {
            return "the " + name + " " + digits + " is above 2147483647, the largest a header can hold";
        }
        if (i == 2 && binary && value > kLargestBinaryMaxValue) {
            return "maxValue " + digits + " is above 65535, the largest a binary file can have";
        }
        // For "12x" the digits and the rest are joined again, so the message quotes the whole
        // word.
        int after = bytes.Peek();
        if (after >= 0 && !IsBlank(after) && after != '#') {
            return "the " + name + " is " + Quoted(digits + Token(bytes)) + ", not a number";
        }
        // In a binary file a blank must separate the last number from the raster, so an end here
        // is still inside the header. A text file ending here passes.
        if (i + 1 == numbers && binary && after < 0) {
            return "the file ends inside the header, right after its " + name + " " + digits;
        }
    }
    return std::string();
}

std::string DescribeUnreadableRaster(HFILE file, const ModuleFormat& format,
                                     const FileDataFields& fields, uint32_t rowsDelivered) {
    int64_t height = fields.height;
    uint64_t width = fields.width > 0 ? static_cast<uint64_t>(fields.width) : 0;
    uint64_t channels = format.kind == PixelKind::Rgb ? 3 : 1;
    std::string found;
    if (fields.asciiType != 0) {
        FileBytes bytes(file, fields.dataOffset);
        if (width > 0) {
            found = DescribeTextRaster(bytes, format.kind == PixelKind::Bilevel, width * channels,
                                       height);
        }
    } else {
        // Binary samples take two bytes each as soon as maxValue exceeds 255.
        uint64_t sampleBytes = fields.hasMaxValue && fields.maxValue > 255 ? 2 : 1;
        // Bilevel rows are packed eight pixels to a byte and padded to a whole one: width 10 takes
        // 2 bytes.
        uint64_t rowBytes = format.kind == PixelKind::Bilevel ? (width + 7) / 8
                                                              : width * channels * sampleBytes;
        uint64_t size = FileSize(file);
        uint64_t offset = static_cast<uint64_t>(fields.dataOffset);
        // The comparison keeps the unsigned subtraction from wrapping when the data offset lies
        // behind the end of the file.
        uint64_t available = size > offset ? size - offset : 0;
        if (rowBytes > 0 && available < rowBytes * static_cast<uint64_t>(height)) {
            // With rows of 30 bytes and 200 bytes available, 200 / 30 = 6 rows are complete and
            // row 7 is named.
            found = "the image data ends in " + RowOf(available / rowBytes, height);
        }
    }
    // When the bytes explain nothing, the number of rows delivered is also the index, from 0, of
    // the row that failed.
    if (!found.empty()) return found;
    return RowOf(rowsDelivered, height) + " could not be read";
}
