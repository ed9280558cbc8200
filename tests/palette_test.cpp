// The palettes the scan builds: black and white for PBM, a gray ramp by the
// maximum value for PGM, none for PPM.
#include <string>
#include <utility>
#include <vector>

#include "harness/harness.h"
#include "harness/record_offsets.h"

namespace {

using offsets::kImageTypeAt;
using offsets::kPaletteAt;

struct Scan {
    HGLOBAL record;
    HPALETTE palette;
    int32_t imageType;
};

Scan ScanFile(FormatId format, const std::string& bytes) {
    TempFile file(bytes);
    LONG_PTR result = Exports(format).GetFileData(file.OpenRead(), 0, 0, 0);
    if (!IsScanRecord(result)) {
        ADD_FAILURE() << "the scan refuses " << bytes;
        return {nullptr, nullptr, 0};
    }
    HGLOBAL record = reinterpret_cast<HGLOBAL>(result);
    auto palette = reinterpret_cast<HPALETTE>(
        static_cast<UINT_PTR>(static_cast<uint32_t>(RecordField32(record, kPaletteAt))));
    return {record, palette, RecordField32(record, kImageTypeAt)};
}

void Release(const Scan& scan) {
    if (scan.record != nullptr) FreeScannedRecord(scan.record);
}

class Palette : public BenchTest {};

TEST_F(Palette, PbmIsBlackThenWhite) {
    Scan scan = ScanFile(FMT_PBM, "P1 2 1\n01");
    EXPECT_EQ(scan.imageType, IMG_BW);
    std::vector<PALETTEENTRY> entries = PaletteEntries(scan.palette);
    ASSERT_EQ(entries.size(), 2u) << "have " << entries.size() << " entries, want 2";
    EXPECT_TRUE(entries[0].peRed == 0 && entries[0].peGreen == 0 && entries[0].peBlue == 0 &&
                entries[0].peFlags == 0);
    EXPECT_TRUE(entries[1].peRed == 255 && entries[1].peGreen == 255 && entries[1].peBlue == 255 &&
                entries[1].peFlags == 0);
    // The description block is the scan's own and gone with it.
    EXPECT_EQ(inject::LiveAllocations(), std::vector<HGLOBAL>{scan.record});
    Release(scan);
}

TEST_F(Palette, PpmHasNone) {
    Scan scan = ScanFile(FMT_PPM, "P3 1 1 15\n1 2 3\n");
    EXPECT_EQ(scan.imageType, IMG_RGB);
    EXPECT_EQ(scan.palette, nullptr);
    EXPECT_EQ(inject::Count(Api::CreatePalette), 0);
    Release(scan);
}

struct GrayCase {
    int32_t maxValue;
    size_t entries;    // 0: no palette
    int32_t imageType;
    size_t whiteFrom;  // this entry and all behind it are white
    std::vector<std::pair<size_t, int>> probes;  // entry, gray level
};

const std::vector<GrayCase> kGrayCases = {
    {0, 16, IMG_PAL16, 3, {{0, 0}, {1, 85}, {2, 170}}},
    {1, 16, IMG_PAL16, 3, {{0, 0}, {1, 85}, {2, 170}}},
    {4, 16, IMG_PAL16, 3, {{1, 85}, {2, 170}}},
    {5, 16, IMG_PAL16, 7, {{1, 36}, {6, 218}}},
    {7, 16, IMG_PAL16, 7, {{0, 0}, {1, 36}, {2, 72}, {3, 109}, {4, 145}, {5, 182}, {6, 218}}},
    {8, 16, IMG_PAL16, 7, {{3, 109}, {6, 218}}},
    {9, 16, IMG_PAL16, 15, {{1, 17}, {14, 238}}},
    {15, 16, IMG_PAL16, 15, {{0, 0}, {1, 17}, {2, 34}, {13, 221}, {14, 238}}},
    {16, 16, IMG_PAL16, 15, {{1, 17}, {14, 238}}},
    {17, 256, IMG_PAL256, 31, {{1, 8}, {4, 32}, {5, 41}, {30, 246}}},
    {31, 256, IMG_PAL256, 31,
     {{0, 0}, {1, 8}, {2, 16}, {3, 24}, {4, 32}, {5, 41}, {6, 49}, {7, 57}, {28, 230}, {29, 238},
      {30, 246}}},
    {32, 256, IMG_PAL256, 31, {{5, 41}, {30, 246}}},
    {33, 256, IMG_PAL256, 63, {{1, 4}, {3, 12}, {61, 246}, {62, 250}}},
    {64, 256, IMG_PAL256, 63, {{1, 4}, {62, 250}}},
    {65, 256, IMG_PAL256, 127, {{1, 2}, {3, 6}, {125, 250}, {126, 252}}},
    {128, 256, IMG_PAL256, 127, {{1, 2}, {126, 252}}},
    {129, 256, IMG_PAL256, 255, {{1, 1}, {128, 128}, {254, 254}}},
    {254, 256, IMG_PAL256, 255, {{0, 0}, {1, 1}, {100, 100}, {253, 253}, {254, 254}}},
    {255, 0, IMG_GRAY, 0, {}},
    {1000, 0, IMG_GRAY, 0, {}},
    {65535, 0, IMG_GRAY, 0, {}},
};

std::ostream& operator<<(std::ostream& out, const GrayCase& c) {
    return out << "maxValue " << c.maxValue;
}

class PgmRamp : public Palette, public testing::WithParamInterface<GrayCase> {};

TEST_P(PgmRamp, FollowsTheMaxValue) {
    const GrayCase& c = GetParam();
    Scan scan = ScanFile(FMT_PGM, "P2 1 1 " + std::to_string(c.maxValue) + "\n0\n");
    EXPECT_EQ(scan.imageType, c.imageType)
        << "have imageType " << scan.imageType << ", want " << c.imageType;
    if (c.entries == 0) {
        EXPECT_EQ(scan.palette, nullptr);
        EXPECT_EQ(inject::Count(Api::CreatePalette), 0);
        Release(scan);
        return;
    }
    std::vector<PALETTEENTRY> entries = PaletteEntries(scan.palette);
    ASSERT_EQ(entries.size(), c.entries)
        << "have " << entries.size() << " entries, want " << c.entries;
    for (size_t k = 0; k < entries.size(); ++k) {
        const PALETTEENTRY& e = entries[k];
        EXPECT_TRUE(e.peRed == e.peGreen && e.peGreen == e.peBlue && e.peFlags == 0)
            << "entry " << k << " is not a gray with flags 0";
        if (k >= c.whiteFrom) {
            EXPECT_EQ(e.peRed, 255)
                << "entry " << k << ": have " << int{e.peRed} << ", want 255";
        }
    }
    for (const auto& [index, gray] : c.probes) {
        EXPECT_EQ(entries[index].peRed, gray)
            << "entry " << index << ": have " << int{entries[index].peRed} << ", want " << gray;
    }
    // Nothing but the record outlives the scan.
    EXPECT_EQ(inject::LiveAllocations(), std::vector<HGLOBAL>{scan.record});
    Release(scan);
}

INSTANTIATE_TEST_SUITE_P(Cases, PgmRamp, testing::ValuesIn(kGrayCases),
                         [](const testing::TestParamInfo<GrayCase>& info) {
                             return "maxValue_" + std::to_string(info.param.maxValue);
                         });

}  // namespace
