// Images written by FileWrite and read back by the same format's scan and
// FileRead arrive as exactly the rows that were written, in all six variants.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "write_support.h"

namespace {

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
    return {"random " + std::to_string(width) + "x" + std::to_string(height) + " seed " +
                std::to_string(seed),
            width, height, RandomRows(id, width, height, seed)};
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

// Every image of every variant, one case each.
struct RoundTripCase {
    Variant variant;
    Image image;
};

std::ostream& operator<<(std::ostream& out, const RoundTripCase& c) {
    return out << c.variant.name << ", " << c.image.name;
}

std::vector<RoundTripCase> RoundTripCases() {
    std::vector<RoundTripCase> cases;
    for (const Variant& variant : kVariants) {
        for (Image& image : Images(variant)) cases.push_back({variant, std::move(image)});
    }
    return cases;
}

class RoundTrip : public BenchTest, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, RowsComeBackAsWritten) {
    const Variant& variant = GetParam().variant;
    const Image& image = GetParam().image;
    HGLOBAL record =
        write_support::NewOwnRecord(variant.format, variant.asciiType, image.width, image.height);
    write_support::ExportRun run = write_support::RunExport(variant.format, record, image.rows);
    const uint32_t dataOffsetAt = offsets::kDataOffsetAt[variant.format];
    const int32_t dataOffset = RecordField32(record, dataOffsetAt);
    FreeHostRecord(record);
    ASSERT_EQ(run.result, 1) << "FileWrite: have " << run.result << ", want 1";

    ImportResult imported = ImportBytes(variant.format, run.file);
    ASSERT_TRUE(IsScanRecord(imported.scan))
        << "the scan of \"" << Shown(run.file, 24) << "\": have " << imported.scan
        << ", want a record";
    EXPECT_EQ(imported.read, 1) << "have " << imported.read << ", want 1";
    ExpectNoReport();
    const BYTE* scanned = imported.record.data();
    int32_t scannedOffset;
    std::memcpy(&scannedOffset, scanned + dataOffsetAt, 4);
    EXPECT_EQ(scannedOffset, dataOffset) << "have raster at " << scannedOffset << ", want " << dataOffset;
    int32_t scannedAscii;
    std::memcpy(&scannedAscii, scanned + offsets::kAsciiTypeAt, 4);
    EXPECT_EQ(scannedAscii, variant.asciiType);

    EXPECT_EQ(imported.rows.size(), image.rows.size())
        << "have " << imported.rows.size() << " rows, want " << image.rows.size();
    for (size_t r = 0; r < image.rows.size() && r < imported.rows.size(); ++r) {
        EXPECT_EQ(imported.rows[r].width, image.width);
        std::vector<BYTE> have = PixelBits(imported.rows[r].bytes, variant.format, image.width);
        std::vector<BYTE> want = PixelBits(image.rows[r], variant.format, image.width);
        EXPECT_TRUE(have == want) << "row " << r << ": have \"" << Shown(have, 48) << "\", want \""
                                  << Shown(want, 48) << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, RoundTrip, testing::ValuesIn(RoundTripCases()),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                             return TestName(std::string(info.param.variant.name) + " " +
                                             info.param.image.name);
                         });

}  // namespace
