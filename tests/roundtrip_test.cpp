// Images written by FileWrite and read back by the same format's scan and
// FileRead arrive as exactly the rows that were written, in all six variants.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "write_support.h"

namespace {

using write_support::PixelBits;
using write_support::Rows;

struct Variant {
    FormatId format;
    int32_t asciiType;
    const char* name;
};

const Variant kVariants[] = {
    {FMT_PBM, 1, "P1"}, {FMT_PGM, 1, "P2"}, {FMT_PPM, 1, "P3"},
    {FMT_PBM, 0, "P4"}, {FMT_PGM, 0, "P5"}, {FMT_PPM, 0, "P6"},
};

struct Image {
    std::string name;
    int32_t width;
    int32_t height;
    Rows rows;
};

Image RandomImage(FormatId id, int32_t width, int32_t height, unsigned seed) {
    std::mt19937 random(seed);
    size_t bytes = static_cast<size_t>(HostRowBytes(Format(id), width));
    Image image{"random " + std::to_string(width) + "x" + std::to_string(height) + " seed " +
                    std::to_string(seed),
                width, height, Rows(static_cast<size_t>(height > 0 ? height : 0))};
    for (std::vector<BYTE>& row : image.rows) {
        row.resize(bytes);
        for (BYTE& byte : row) byte = static_cast<BYTE>(random());
    }
    return image;
}

// Images whose first raster byte in the file is a whitespace byte: binary PBM
// inverts, so the host's byte is the complement there.
Image WhitespaceFirst(const Variant& variant, BYTE fileByte) {
    Image image = RandomImage(variant.format, 5, 3, fileByte);
    bool inverted = variant.format == FMT_PBM && variant.asciiType == 0;
    image.rows[0][0] = inverted ? static_cast<BYTE>(~fileByte) : fileByte;
    image.name = "first raster byte " + std::to_string(fileByte);
    return image;
}

std::vector<Image> Images(const Variant& variant) {
    std::vector<Image> images;
    unsigned seed = 1000 + static_cast<unsigned>(variant.format) * 10 +
                    static_cast<unsigned>(variant.asciiType);
    std::mt19937 sizes(seed);
    for (int i = 0; i < 6; ++i) {
        int32_t width = 1 + static_cast<int32_t>(sizes() % 40);
        int32_t height = 1 + static_cast<int32_t>(sizes() % 8);
        images.push_back(RandomImage(variant.format, width, height, seed + static_cast<unsigned>(i)));
    }
    // Several pieces of text, and rows that straddle them.
    images.push_back(RandomImage(variant.format, 173, 29, seed + 100));
    for (BYTE first : {9, 10, 13, 32}) images.push_back(WhitespaceFirst(variant, first));
    images.push_back(RandomImage(variant.format, 0, 3, seed));
    images.push_back(RandomImage(variant.format, 5, 0, seed));
    images.push_back(RandomImage(variant.format, 0, 0, seed));
    images.push_back(RandomImage(variant.format, 7, 1, seed));
    if (variant.format == FMT_PBM) {
        for (int32_t width = 1; width <= 17; ++width) {
            images.push_back(RandomImage(variant.format, width, 3, seed + 200 + static_cast<unsigned>(width)));
        }
    }
    return images;
}

std::string Hex(const std::vector<BYTE>& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (size_t i = 0; i < bytes.size() && i < 48; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
        hex += ' ';
    }
    return bytes.size() > 48 ? hex + "..." : hex;
}

class RoundTripTest : public BenchTest {};

TEST_F(RoundTripTest, RowsComeBackAsWritten) {
    for (const Variant& variant : kVariants) {
        for (const Image& image : Images(variant)) {
            SCOPED_TRACE(std::string(variant.name) + ", " + image.name);
            HostDoubles_Reset();
            inject::Reset();
            HGLOBAL record =
                write_support::NewOwnRecord(variant.format, variant.asciiType, image.width, image.height);
            write_support::ExportRun run = write_support::RunExport(variant.format, record, image.rows);
            const int32_t dataOffset = RecordField32(record, Format(variant.format).dataOffsetAt);
            FreeHostRecord(record);
            if (run.result != 1) {
                ADD_FAILURE() << "FileWrite: have " << run.result << ", want 1";
                continue;
            }

            ImportResult imported = ImportBytes(variant.format, run.file);
            if (imported.scan == 0 || imported.scan == -1) {
                ADD_FAILURE() << "the scan of \"" << write_support::Shown(run.file.substr(0, 24))
                              << "\": have " << imported.scan << ", want a record";
                continue;
            }
            EXPECT_EQ(imported.read, 1) << "have " << imported.read << ", want 1";
            EXPECT_TRUE(Reports().empty()) << "have " << Reports().size() << " reports, want none";
            const BYTE* scanned = imported.record.data();
            int32_t scannedOffset;
            std::memcpy(&scannedOffset, scanned + Format(variant.format).dataOffsetAt, 4);
            EXPECT_EQ(scannedOffset, dataOffset)
                << "have raster at " << scannedOffset << ", want " << dataOffset;
            int32_t scannedAscii;
            std::memcpy(&scannedAscii, scanned + write_support::kAsciiTypeAt, 4);
            EXPECT_EQ(scannedAscii, variant.asciiType);

            EXPECT_EQ(imported.rows.size(), image.rows.size())
                << "have " << imported.rows.size() << " rows, want " << image.rows.size();
            for (size_t r = 0; r < image.rows.size() && r < imported.rows.size(); ++r) {
                EXPECT_EQ(imported.rows[r].width, image.width);
                std::vector<BYTE> have = PixelBits(imported.rows[r].bytes, variant.format, image.width);
                std::vector<BYTE> want = PixelBits(image.rows[r], variant.format, image.width);
                EXPECT_TRUE(have == want)
                    << "row " << r << ": have " << Hex(have) << ", want " << Hex(want);
            }
        }
    }
}

}  // namespace
