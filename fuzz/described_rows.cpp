#include "described_rows.h"

namespace {

using Row = std::vector<uint8_t>;

bool IsBlank(uint8_t byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }
bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// How a sample value becomes the byte the host receives: scaled to 0..255
// under maxValue, except PGM below 255, whose samples index its gray palette
// of 16 entries (maxValue up to 16) or 256; a sample past the last entry is
// the last entry.
struct SampleMap {
    uint64_t scaleMax;   // 0: unscaled
    uint64_t lastLevel;  // unscaled samples above it become it

    uint8_t operator()(uint64_t value) const {
        if (scaleMax == 0) return static_cast<uint8_t>(value > lastLevel ? lastLevel : value);
        if (value > scaleMax) return 255;
        return static_cast<uint8_t>((value * 255 + scaleMax / 2) / scaleMax);
    }
};

SampleMap MapFor(const FormatConstants& format, int32_t maxValue) {
    const bool gray = format.id == FMT_PGM;
    if (maxValue <= 0 || maxValue == 255 || (gray && maxValue < 255))
        return {0, gray && maxValue < 255 && maxValue <= 16 ? 15u : 255u};
    return {static_cast<uint64_t>(maxValue), 255};
}

// The file's bytes from the raster on; a seek that fails leaves the read at
// the start of the file, one past the end finds nothing.
std::string RasterBytes(const std::string& file, int32_t dataOffset) {
    if (dataOffset < 0) return file;
    if (static_cast<size_t>(dataOffset) >= file.size()) return std::string();
    return file.substr(static_cast<size_t>(dataOffset));
}

struct TextCursor {
    const std::string& text;
    size_t at = 0;

    // The first byte of the next pixel or sample; false at the end of the text.
    bool UnitStart(uint8_t& byte) {
        while (at < text.size() && IsBlank(static_cast<uint8_t>(text[at]))) ++at;
        if (at == text.size()) return false;
        byte = static_cast<uint8_t>(text[at]);
        return true;
    }

    // A decimal sample from the current digit on; the byte behind it is used up.
    uint64_t Sample() {
        constexpr uint64_t kCeiling = uint64_t{1} << 40;
        uint64_t value = 0;
        while (at < text.size() && IsDigit(static_cast<uint8_t>(text[at]))) {
            value = value * 10 + static_cast<uint64_t>(text[at] - '0');
            if (value > kCeiling) value = kCeiling;
            ++at;
        }
        if (at < text.size()) ++at;
        return value;
    }
};

bool TextRow(const FormatConstants& format, TextCursor& cursor, const SampleMap& map,
             int32_t width, Row& row) {
    if (format.samplesPerPixel == 0) {
        for (int32_t pixel = 0; pixel < width; ++pixel) {
            uint8_t byte;
            if (!cursor.UnitStart(byte) || (byte != '0' && byte != '1')) return false;
            ++cursor.at;
            if (byte == '0') row[static_cast<size_t>(pixel / 8)] |= static_cast<uint8_t>(0x80 >> (pixel % 8));
        }
        return true;
    }
    for (uint8_t& sample : row) {
        uint8_t byte;
        if (!cursor.UnitStart(byte) || !IsDigit(byte)) return false;
        sample = map(cursor.Sample());
    }
    return true;
}

bool BinaryRow(const FormatConstants& format, const std::string& raster, size_t& at,
               const SampleMap& map, int32_t maxValue, Row& row) {
    const size_t sampleBytes = format.samplesPerPixel != 0 && maxValue > 255 ? 2 : 1;
    if (raster.size() - at < row.size() * sampleBytes) return false;
    for (uint8_t& byte : row) {
        const uint8_t high = static_cast<uint8_t>(raster[at++]);
        if (format.samplesPerPixel == 0) {
            byte = static_cast<uint8_t>(~high);
        } else if (sampleBytes == 2) {
            byte = map(uint64_t{high} << 8 | static_cast<uint8_t>(raster[at++]));
        } else {
            byte = map(high);
        }
    }
    return true;
}

}  // namespace

DescribedRows RowsDescribed(const FormatConstants& format, const RasterFields& fields,
                            const std::string& file) {
    DescribedRows described{false, {}};
    if (fields.width < 0) return described;  // no row buffer for it
    const int32_t maxValue = format.headerNumbers == 3 ? fields.maxValue : 0;
    const SampleMap map = MapFor(format, maxValue);
    const size_t rowBytes = static_cast<size_t>(HostRowBytes(format, fields.width));
    const std::string raster = RasterBytes(file, fields.dataOffset);
    TextCursor cursor{raster};
    size_t at = 0;
    for (int32_t r = 0; r < fields.height; ++r) {
        Row row(rowBytes, 0);
        const bool filled = fields.text ? TextRow(format, cursor, map, fields.width, row)
                                        : BinaryRow(format, raster, at, map, maxValue, row);
        if (!filled) return described;
        described.rows.push_back(std::move(row));
    }
    described.complete = true;
    return described;
}
