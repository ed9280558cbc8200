// The six raster readers: the rows a file's raster gives the host, and where a
// broken raster stops the import.
#include <iterator>
#include <string>
#include <vector>

#include "harness/checks.h"
#include "harness/harness.h"
#include "harness/images.h"
#include "harness/test_names.h"
#include "hostapi/report.h"
#include "text_reference.h"

namespace {

struct RasterCase {
    std::string name;
    FormatId format;
    std::string file;
    LONG wantResult;
    int wantCode;  // of the one report; 0 for none
    Rows wantRows;
};

std::ostream& operator<<(std::ostream& out, const RasterCase& c) { return out << c.name; }

// Imports the file and compares result, report and every delivered row.
void ExpectImported(const RasterCase& c, const ImportResult& import) {
    ASSERT_NE(import.scan, 0) << "the scan refuses the file";
    ASSERT_NE(import.scan, -1) << "the scan fails";
    EXPECT_EQ(import.read, c.wantResult) << "have " << import.read << ", want " << c.wantResult;
    if (c.wantCode == 0) {
        ExpectNoReport();
    } else {
        ExpectOneReport(c.wantCode, UNIT_READ, 2);
    }
    ASSERT_EQ(import.rows.size(), c.wantRows.size())
        << "have " << import.rows.size() << " rows, want " << c.wantRows.size();
    for (size_t i = 0; i < c.wantRows.size(); ++i) {
        EXPECT_EQ(import.rows[i].bytes, c.wantRows[i])
            << "row " << i << ": have \"" << Shown(import.rows[i].bytes) << "\", want \""
            << Shown(c.wantRows[i]) << "\"";
    }
    EXPECT_TRUE(inject::LiveAllocations().empty()) << "the import leaves a block behind";
}

void ExpectImport(const RasterCase& c) { ExpectImported(c, ImportBytes(c.format, c.file)); }

class TextRaster : public BenchTest, public testing::WithParamInterface<RasterCase> {};
class BinaryRaster : public BenchTest, public testing::WithParamInterface<RasterCase> {};

TEST_P(TextRaster, GivesTheRows) { ExpectImport(GetParam()); }
TEST_P(BinaryRaster, GivesTheRows) { ExpectImport(GetParam()); }

const std::vector<RasterCase> kTextCases = {
    {"P1ZeroIsWhite", FMT_PBM, "P1 2 2\n0 1\n1 0", 1, 0, {{0x80}, {0x40}}},
    {"P1PixelsWithoutSpaces", FMT_PBM, "P1 4 1\n0110", 1, 0, {{0x90}}},
    {"P1RowsAcrossLines", FMT_PBM, "P1 3 3\n0101\n0\n\t1010", 1, 0, {{0xA0}, {0x40}, {0xA0}}},
    {"P1PaddingBitsStayZero", FMT_PBM, "P1 10 1\n0000000000", 1, 0, {{0xFF, 0xC0}}},
    {"P1NeedsNothingBehindTheLastPixel", FMT_PBM, "P1 1 1\n0", 1, 0, {{0x80}}},
    {"P1DigitTwo", FMT_PBM, "P1 2 1\n02", 0, ERR_READ, {}},
    {"P1EndsInsideARow", FMT_PBM, "P1 2 2\n0 1\n1", 0, ERR_READ, {{0x80}}},
    {"P1WithoutRows", FMT_PBM, "P1 2 0\n", 1, 0, {}},

    // The last sample is 2 to the 64th plus 1.
    {"P2LargeSamplesAreCut", FMT_PGM, "P2 4 1 255\n300 0077 99999999999999 18446744073709551617\n",
     1, 0, {{255, 77, 255, 255}}},
    {"P2AnyByteEndsASample", FMT_PGM, "P2 4 1 255\n12x34!5\v6\n", 1, 0, {{12, 34, 5, 6}}},
    {"P2SecondByteAfterASample", FMT_PGM, "P2 2 1 255\n12xx34\n", 0, ERR_READ, {}},
    {"P2MinusSign", FMT_PGM, "P2 2 1 255\n-1 2\n", 0, ERR_READ, {}},
    {"P2PlusSign", FMT_PGM, "P2 2 1 255\n1 +2\n", 0, ERR_READ, {}},
    {"P2FormFeedWhereASampleBegins", FMT_PGM, "P2 2 1 255\n12 \f34\n", 0, ERR_READ, {}},
    {"P2LastSampleAtTheEndOfTheFile", FMT_PGM, "P2 2 2 255\n1 2\n3 4", 1, 0, {{1, 2}, {3, 4}}},
    {"P2EndsInsideARow", FMT_PGM, "P2 2 2 255\n1 2\n3", 0, ERR_READ, {{1, 2}}},
    {"P2SmallMaxValueIndexesThePalette", FMT_PGM, "P2 3 1 15\n0 15 16\n", 1, 0, {{0, 15, 15}}},
    // Sixteen palette entries up to maxValue 16, 256 from 17 on.
    {"P2SamplesStopAtThePalettesLastEntry", FMT_PGM, "P2 5 1 16\n16 17 300 0016 99999\n", 1, 0,
     {{15, 15, 15, 15, 15}}},
    {"P2LargerPaletteTakesEverySample", FMT_PGM, "P2 3 1 17\n16 254 300\n", 1, 0,
     {{16, 254, 255}}},
    {"P2ZeroMaxValueKeepsSamples", FMT_PGM, "P2 2 1 0\n0 7\n", 1, 0, {{0, 7}}},
    {"P2WideMaxValueIsScaled", FMT_PGM, "P2 4 1 1000\n0 500 1000 1001\n", 1, 0,
     {{0, 128, 255, 255}}},
    {"P2SixteenBitText", FMT_PGM, "P2 3 1 65535\n32768 65535 99999999999\n", 1, 0,
     {{128, 255, 255}}},
    // Rounding at either side of a level, for the largest maxima.
    {"P2MaxValueOfTwoToThe24thIsScaled", FMT_PGM, "P2 4 1 16777216\n32896 32897 8388607 8388608\n",
     1, 0, {{0, 1, 127, 128}}},
    {"P2LargestMaxValueIsScaled", FMT_PGM,
     "P2 5 1 2147483647\n4210752 4210753 1073741823 1073741824 2147483646\n", 1, 0,
     {{0, 1, 127, 128, 255}}},
    // 255 times this maximum is 2^32 - 1: with half of it added, the product
    // no longer fits 32 bits.
    {"P2MaxValueAtTheEndOfThirtyTwoBitProducts", FMT_PGM, "P2 1 1 16843009\n16843009\n", 1, 0,
     {{255}}},
    {"P2WithoutRows", FMT_PGM, "P2 2 0 255\n", 1, 0, {}},

    {"P3RedFirst", FMT_PPM, "P3 1 1 255\n255 0 0\n", 1, 0, {{255, 0, 0}}},
    {"P3CommasEndSamples", FMT_PPM, "P3 2 1 255\n255,0,0 1,2,3\n", 1, 0, {{255, 0, 0, 1, 2, 3}}},
    {"P3SmallMaxValueIsScaled", FMT_PPM, "P3 2 1 15\n15 7 0 16 1 8\n", 1, 0,
     {{255, 119, 0, 255, 17, 136}}},
    {"P3LastSampleAtTheEndOfTheFile", FMT_PPM, "P3 1 1 255\n1 2 3", 1, 0, {{1, 2, 3}}},
    {"P3EndsInsideAPixel", FMT_PPM, "P3 2 1 255\n1 2 3 4", 0, ERR_READ, {}},
    {"P3WithoutRows", FMT_PPM, "P3 2 0 255\n", 1, 0, {}},
    {"P3WithoutPixels", FMT_PPM, "P3 0 2 255\n", 1, 0, {{}, {}}},
};

// Comments in the raster, read as netpbm reads them: a "#" where a blank may
// stand, or right behind a sample's last digit, begins a comment that runs to
// the next line feed or carriage return.
const std::vector<RasterCase> kCommentCases = {
    {"P1BetweenRows", FMT_PBM, "P1 2 2\n01\n#c\n10", 1, 0, {{0x80}, {0x40}}},
    {"P1RightBehindAPixel", FMT_PBM, "P1 3 1\n1#c\n01", 1, 0, {{0x40}}},
    {"P1EndsAtACarriageReturn", FMT_PBM, "P1 2 1\n0#c\r1", 1, 0, {{0x80}}},
    {"P1OneAfterAnother", FMT_PBM, "P1 2 1\n#a\n#\r\n0 #b 0\n\t1", 1, 0, {{0x80}}},
    {"P1RunsToTheEnd", FMT_PBM, "P1 2 1\n0 #1", 0, ERR_READ, {}},
    {"P2WhereABlankStands", FMT_PGM, "P2 3 1 255\n1 #c\n2 3\n", 1, 0, {{1, 2, 3}}},
    {"P2EndsASample", FMT_PGM, "P2 3 1 255\n1#c\n2 3\n", 1, 0, {{1, 2, 3}}},
    {"P2EndsALongSample", FMT_PGM, "P2 2 1 255\n00000012#c\n7\n", 1, 0, {{12, 7}}},
    {"P2EndsAtACarriageReturn", FMT_PGM, "P2 2 1 255\n5#c\r6", 1, 0, {{5, 6}}},
    {"P2HidesDigits", FMT_PGM, "P2 2 1 255\n5 #6 7\n8\n", 1, 0, {{5, 8}}},
    {"P2BehindAnEndingByte", FMT_PGM, "P2 2 1 255\n5x#c\n6", 1, 0, {{5, 6}}},
    {"P2OneAfterAnother", FMT_PGM, "P2 2 1 255\n5#a\n#b\r\n#\n6", 1, 0, {{5, 6}}},
    {"P2BehindTheLastSample", FMT_PGM, "P2 2 1 255\n5 6#c", 1, 0, {{5, 6}}},
    {"P2RunsToTheEnd", FMT_PGM, "P2 2 1 255\n5 #6", 0, ERR_READ, {}},
    {"P3InsideAPixel", FMT_PPM, "P3 1 2 255\n1 #r\n2#g\r3\n# next\n4 5 6\n", 1, 0,
     {{1, 2, 3}, {4, 5, 6}}},
    {"P3EndsWithCrLf", FMT_PPM, "P3 1 1 255\n1#c\r\n2 3", 1, 0, {{1, 2, 3}}},
};

class RasterComment : public BenchTest, public testing::WithParamInterface<RasterCase> {};
TEST_P(RasterComment, IsPassedOver) { ExpectImport(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, RasterComment, testing::ValuesIn(kCommentCases), ByCaseName());

const std::vector<RasterCase> kBinaryCases = {
    {"P4IsInvertedWithItsPadding", FMT_PBM, "P4 10 2\n" + RawBytes({0x00, 0x3F, 0xFF, 0xC0}), 1, 0,
     {{0xFF, 0xC0}, {0x00, 0x3F}}},
    {"P4RasterStartsWithASpace", FMT_PBM, "P4 8 1\n ", 1, 0, {{0xDF}}},
    {"P5Unchanged", FMT_PGM, "P5 3 1 255\n" + RawBytes({0x00, 0x80, 0xFF}), 1, 0, {{0, 128, 255}}},
    {"P5RasterStartsWithWhitespace", FMT_PGM, "P5 4 1 255\n" + RawBytes({10, 32, 13, 9}), 1, 0,
     {{10, 32, 13, 9}}},
    {"P5SmallMaxValueIndexesThePalette", FMT_PGM, "P5 3 1 15\n" + RawBytes({0, 15, 16}), 1, 0,
     {{0, 15, 15}}},
    {"P5ZeroMaxValueKeepsSamples", FMT_PGM, "P5 2 1 0\n" + RawBytes({0, 7}), 1, 0, {{0, 7}}},
    {"P5SixteenBit", FMT_PGM, "P5 3 1 65535\n" + RawBytes({0x80, 0x00, 0xFF, 0xFF, 0x00, 0x80}), 1, 0,
     {{128, 255, 0}}},
    {"P5SmallestTwoByteMaxValue", FMT_PGM, "P5 2 1 256\n" + RawBytes({0x00, 0x80, 0x01, 0x00}), 1, 0,
     {{128, 255}}},
    {"P5SixteenBitEndsInsideARow", FMT_PGM, "P5 2 1 65535\n" + RawBytes({1, 2, 3}), 0, ERR_READ, {}},
    {"P5EndsInsideARow", FMT_PGM, "P5 2 3 255\n" + RawBytes({1, 2, 3}), 0, ERR_READ, {{1, 2}}},
    {"P5BytesBehindTheLastRow", FMT_PGM, "P5 1 1 255\n" + RawBytes({5, 6, 7}), 1, 0, {{5}}},
    {"P5HeaderWithoutRaster", FMT_PGM, "P5 65000 65000 255\n", 0, ERR_READ, {}},
    {"P5WithoutRows", FMT_PGM, "P5 2 0 255\n", 1, 0, {}},
    {"P5WithoutPixels", FMT_PGM, "P5 0 2 255\n", 1, 0, {{}, {}}},
    {"P6RedFirst", FMT_PPM, "P6 1 1 255\n" + RawBytes({0xFF, 0x00, 0x00}), 1, 0, {{255, 0, 0}}},
    {"P6SmallMaxValueIsScaled", FMT_PPM, "P6 2 1 15\n" + RawBytes({15, 7, 0, 16, 1, 8}), 1, 0,
     {{255, 119, 0, 255, 17, 136}}},
    {"P6SixteenBit", FMT_PPM,
     "P6 2 1 1000\n" +
         RawBytes({0x00, 0x00, 0x01, 0xF4, 0x03, 0xE8, 0x03, 0xE9, 0xFF, 0xFF, 0x00, 0x01}),
     1, 0, {{0, 128, 255, 255, 255, 0}}},
};

// Up to maxValue 16 the scan makes 16 gray entries, above that 256: a PGM
// sample past the last entry arrives as that entry, white; every sample
// inside the palette arrives as it stands.
const std::vector<RasterCase> kPaletteIndexCases = {
    {"P5PastSixteenEntries", FMT_PGM, "P5 3 1 15\n" + RawBytes({0x00, 0x10, 0xC8}), 1, 0,
     {{0, 15, 15}}},
    {"P2PastSixteenEntries", FMT_PGM, "P2 3 1 15\n0 16 200\n", 1, 0, {{0, 15, 15}}},
    {"P5MaxValueSixteen", FMT_PGM, "P5 3 1 16\n" + RawBytes({14, 15, 16}), 1, 0, {{14, 15, 15}}},
    {"P2MaxValueSixteen", FMT_PGM, "P2 3 1 16\n14 15 16\n", 1, 0, {{14, 15, 15}}},
    {"P5WhiteEntriesAboveTheRamp", FMT_PGM, "P5 4 1 7\n" + RawBytes({7, 8, 15, 255}), 1, 0,
     {{7, 8, 15, 15}}},
    {"P2ZeroMaxValue", FMT_PGM, "P2 4 1 0\n0 7 16 99999\n", 1, 0, {{0, 7, 15, 15}}},
    // Samples enough for the text readers' block scan, all past the palette.
    {"P2RowOfFortyPastSixteenEntries", FMT_PGM, "P2 40 1 15\n" + Repeat("16 ", 40), 1, 0,
     {std::vector<BYTE>(40, 15)}},
    {"P5TwoHundredFiftySixEntries", FMT_PGM, "P5 3 1 17\n" + RawBytes({17, 200, 255}), 1, 0,
     {{17, 200, 255}}},
    {"P2TwoHundredFiftySixEntries", FMT_PGM, "P2 3 1 254\n17 255 300\n", 1, 0,
     {{17, 255, 255}}},
};

class PaletteIndex : public BenchTest, public testing::WithParamInterface<RasterCase> {};
TEST_P(PaletteIndex, StaysInsideThePalette) { ExpectImport(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, TextRaster, testing::ValuesIn(kTextCases), ByCaseName());
INSTANTIATE_TEST_SUITE_P(Cases, BinaryRaster, testing::ValuesIn(kBinaryCases), ByCaseName());
INSTANTIATE_TEST_SUITE_P(Cases, PaletteIndex, testing::ValuesIn(kPaletteIndexCases), ByCaseName());

// An image without rows needs no row buffer, however wide its rows would be:
// the read makes no allocation and succeeds.
const RasterCase kWithoutRowsCases[] = {
    {"P1", FMT_PBM, "P1\n2147483647 0\n", 1, 0, {}},
    {"P2", FMT_PGM, "P2\n2147483647 0\n255\n", 1, 0, {}},
    {"P3", FMT_PPM, "P3\n2147483647 0\n255\n", 1, 0, {}},
    {"P4", FMT_PBM, "P4\n2147483647 0\n", 1, 0, {}},
    {"P5", FMT_PGM, "P5\n2147483647 0\n255\n", 1, 0, {}},
    {"P5TwoByteSamples", FMT_PGM, "P5\n2147483647 0\n65535\n", 1, 0, {}},
    {"P6", FMT_PPM, "P6\n2147483647 0\n255\n", 1, 0, {}},
    {"P5Narrow", FMT_PGM, "P5\n5 0\n255\n", 1, 0, {}},
};

class WithoutRows : public BenchTest, public testing::WithParamInterface<RasterCase> {};

TEST_P(WithoutRows, NeedNoRowBuffer) {
    const RasterCase& c = GetParam();
    TempFile file(c.file);
    const HFILE handle = file.OpenRead();
    const LONG_PTR scan = Exports(c.format).GetFileData(handle, 0, 0, 0);
    ASSERT_TRUE(IsScanRecord(scan));
    inject::Reset();
    RowCollector collector;
    EXPECT_EQ(ImportRows(c.format, handle, reinterpret_cast<HGLOBAL>(scan), collector), 1);
    ExpectNoReport();
    EXPECT_TRUE(collector.rows.empty());
    EXPECT_EQ(inject::Count(Api::GlobalAlloc), 0);
    FreeScannedRecord(reinterpret_cast<HGLOBAL>(scan));
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutRows, testing::ValuesIn(kWithoutRowsCases), ByCaseName());

class TextChunks : public BenchTest {};

// A sample of digits 1, 2 | 3 on both sides of the first fill's end.
TEST_F(TextChunks, NumberAcrossTheFillBoundary) {
    const std::string header = "P2 8193 1 255\n";
    std::string raster;
    for (int i = 0; i < 8191; ++i) raster += "7 ";
    ASSERT_EQ(raster.size(), 16382u);
    raster += "123 9\n";
    std::vector<BYTE> want(8191, 7);
    want.push_back(123);
    want.push_back(9);
    ExpectImport({"split", FMT_PGM, header + raster, 1, 0, {want}});
}

// The scan reads the header in one piece, so the import's first fill is the
// second read; cutting it short puts the end of a fill at every raster byte.
const RasterCase kFillCases[] = {
    {"pbm", FMT_PBM, "P1 5 2\n01 1\n0\r\n0 11010", 1, 0, {{0x98}, {0x28}}},
    {"pgm", FMT_PGM, "P2 3 2 255\n12 345\n\t6x78\n9 10", 1, 0, {{12, 255, 6}, {78, 9, 10}}},
    {"ppm", FMT_PPM, "P3 1 2 15\n15 0 7\n1 2 3", 1, 0, {{255, 0, 119}, {17, 34, 51}}},
    {"pbm short comments", FMT_PBM, "P1 5 2\n01#a\n1 #b\r\n0\n#\n0 1#c\n1010", 1, 0, {{0x98}, {0x28}}},
    {"pgm short comments", FMT_PGM, "P2 3 2 255\n12#a\n345 #b\r\t6x#c\n78\n9#\n10", 1, 0,
     {{12, 255, 6}, {78, 9, 10}}},
};

struct FillCase {
    RasterCase raster;
    size_t cut;  // bytes of the first fill
};

std::ostream& operator<<(std::ostream& out, const FillCase& c) {
    return out << c.raster.name << " with a first fill of " << c.cut << " bytes";
}

// The case that the byte-by-byte rules give for a text raster (maxValue 255).
RasterCase ReferenceCase(const std::string& name, FormatId format, int32_t width, int32_t height,
                         const std::string& raster) {
    const std::string header = format == FMT_PBM ? "P1" : format == FMT_PGM ? "P2" : "P3";
    const size_t perRow = format == FMT_PPM ? 3 * width : width;
    const reference::Decoded decoded =
        format == FMT_PBM ? reference::DecodePixels(raster, width, height)
                          : reference::DecodeSamples(raster, perRow, height);
    const std::string sizes = " " + std::to_string(width) + " " + std::to_string(height);
    return {name, format, header + sizes + (format == FMT_PBM ? "\n" : " 255\n") + raster,
            decoded.complete ? 1 : 0, decoded.complete ? 0 : ERR_READ, decoded.rows};
}

// Samples of one to four digits between blanks of every kind: long enough for
// the block scanner to take most of them.
std::string MixedSamples(size_t count) {
    static const char* const kTokens[] = {"12", "345", "6", "78", "9", "101", "0", "255",
                                          "256", "40", "0007", "999", "3", "64", "128"};
    static const char* const kGaps[] = {" ", " ", "\n", " ", "\t", "  ", "\r\n", " "};
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += kTokens[i % std::size(kTokens)];
        text += kGaps[i % std::size(kGaps)];
    }
    return text;
}

// Pixels without blanks in lines of 70, as netpbm writes them.
std::string PackedPixels(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i * 7 + i / 3) % 5 < 2 ? '1' : '0';
        if (i % 70 == 69) text += '\n';
    }
    return text;
}

// Pixels each with a space behind, in lines of about 70 columns, as the
// module writes them.
std::string SpacedPixels(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i * 5 + i / 4) % 3 == 0 ? "1 " : "0 ";
        if (i % 35 == 34) text += '\n';
    }
    return text;
}

// Fills of every length put each sample, blank and pixel of texts that the
// block scanner works on at the end of a fill in turn.
// Comments among samples and pixels that the block scanner takes.
std::string WithComments(const std::string& text) {
    std::string commented;
    for (size_t at = 0; at < text.size(); ++at) {
        commented += text[at];
        if (at % 23 == 11) commented += at % 2 == 0 ? "#c 12\n" : "# 0 1\r";
    }
    return commented;
}

std::vector<RasterCase> LongTextCases() {
    return {
        ReferenceCase("pgm long", FMT_PGM, 12, 4, MixedSamples(48) + "\n"),
        ReferenceCase("pgm comments", FMT_PGM, 12, 4, WithComments(MixedSamples(48) + "\n")),
        ReferenceCase("pbm comments", FMT_PBM, 45, 5, WithComments(PackedPixels(225))),
        ReferenceCase("ppm long", FMT_PPM, 5, 3, MixedSamples(45)),
        ReferenceCase("pbm long", FMT_PBM, 45, 5, PackedPixels(225)),
        ReferenceCase("pbm spaced", FMT_PBM, 45, 3, SpacedPixels(135)),
    };
}

TEST_F(TextChunks, LongTextsAreGoodOnes) {
    for (const RasterCase& c : LongTextCases()) EXPECT_EQ(c.wantResult, 1) << c.name;
}

// A comment beginning at every byte about the first fill's end: behind a
// sample's digits, behind its blank, and running on into the next fill.
TEST_F(TextChunks, CommentsAcrossTheFillBoundary) {
    for (size_t at = 16372; at < 16392; ++at) {
        std::string raster;
        size_t samples = 0;
        while (raster.size() + 3 < at) {
            raster += "7 ";
            ++samples;
        }
        raster += at - raster.size() == 3 ? "123" : at - raster.size() == 2 ? "45" : "6";
        raster += "#c 12\n89 9\n";
        samples += 3;
        SCOPED_TRACE("the comment at raster byte " + std::to_string(at));
        const RasterCase c = ReferenceCase("across", FMT_PGM, static_cast<int32_t>(samples), 1, raster);
        ASSERT_EQ(c.wantResult, 1);
        ExpectImport(c);
    }
}

std::vector<FillCase> FillCases() {
    std::vector<RasterCase> rasters(std::begin(kFillCases), std::end(kFillCases));
    for (RasterCase& c : LongTextCases()) rasters.push_back(std::move(c));
    std::vector<FillCase> cases;
    for (const RasterCase& c : rasters) {
        const size_t raster = c.file.find('\n') + 1;
        for (size_t cut = 1; raster + cut < c.file.size(); ++cut) cases.push_back({c, cut});
    }
    return cases;
}

class FillEnd : public BenchTest, public testing::WithParamInterface<FillCase> {};

TEST_P(FillEnd, ReadsTheSameAtEveryRasterByte) {
    inject::ShortCall(Api::Lread, 2, static_cast<long>(GetParam().cut));
    ExpectImport(GetParam().raster);
}

INSTANTIATE_TEST_SUITE_P(Cuts, FillEnd, testing::ValuesIn(FillCases()),
                         [](const testing::TestParamInfo<FillCase>& info) {
                             return TestName(info.param.raster.name) + "_first_fill_" +
                                    std::to_string(info.param.cut);
                         });

// Every byte value at every position of the first block that the scanner
// classifies: inside a number, as its ending byte, where a sample begins, in
// a run of pixels. The rules byte by byte say what each text gives. The text
// begins with a sample or pixels, so that no byte joins the header.
struct ByteText {
    std::string name;
    FormatId format;
    int32_t width;  // of the one row
    std::string text;
};

std::ostream& operator<<(std::ostream& out, const ByteText& t) { return out << t.name; }

class EveryByteValue : public BenchTest, public testing::WithParamInterface<ByteText> {};

// 34 x 256 imports of each text: one file rewritten for each and one display
// context for every scan, since under Wine a new file or context for each
// would cost more than the imports.
TEST_P(EveryByteValue, AtEveryPosition) {
    const ByteText& t = GetParam();
    inject::OneDisplayContext display;
    TempFile file;
    for (size_t at = 2; at < 36; ++at) {
        for (int byte = 0; byte < 256; ++byte) {
            std::string text = t.text;
            text[at] = static_cast<char>(byte);
            const std::string name = "byte " + std::to_string(byte) + " at " + std::to_string(at);
            SCOPED_TRACE(name);
            HostDoubles_Reset();
            const RasterCase c = ReferenceCase(name, t.format, t.width, 1, text);
            ExpectImported(c, ImportFile(c.format, file.Rewrite(c.file)));
            if (HasFailure()) return;
        }
    }
}

// A suite for each text, so that ctest runs the three side by side.
const auto kByTextName = [](const testing::TestParamInfo<ByteText>& info) {
    return TestName(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(Samples, EveryByteValue,
                         testing::Values(ByteText{"pgm", FMT_PGM, 30, "1 " + MixedSamples(40)}),
                         kByTextName);
INSTANTIATE_TEST_SUITE_P(Pixels, EveryByteValue,
                         testing::Values(ByteText{"pbm", FMT_PBM, 100, "01" + PackedPixels(120)}),
                         kByTextName);
INSTANTIATE_TEST_SUITE_P(SpacedPixels, EveryByteValue,
                         testing::Values(ByteText{"pbm spaced", FMT_PBM, 50, "0 " + SpacedPixels(60)}),
                         kByTextName);

// Each text read has its own chunk: a second text import started from inside
// the first one's row delivery does not change the first one's later rows.
TEST_F(TextChunks, NestedTextImportsKeepTheirOwnChunks) {
    TempFile outer("P2 2 3 255\n1 2\n3 4\n5 6\n");
    HFILE handle = outer.OpenRead();
    LONG_PTR scan = Exports(FMT_PGM).GetFileData(handle, 0, 0, 0);
    ASSERT_NE(scan, 0);
    ASSERT_NE(scan, -1);
    HGLOBAL record = reinterpret_cast<HGLOBAL>(scan);
    RowCollector collector;
    ImportResult inner;
    collector.answer = [&inner](LONG row) {
        if (row == 0) inner = ImportBytes(FMT_PPM, "P3 1 1 255\n9 9 9\n");
        return 1;
    };
    EXPECT_EQ(ImportRows(FMT_PGM, handle, record, collector), 1);
    ASSERT_EQ(collector.rows.size(), 3u);
    EXPECT_EQ(collector.rows[1].bytes, (std::vector<BYTE>{3, 4}));
    EXPECT_EQ(collector.rows[2].bytes, (std::vector<BYTE>{5, 6}));
    EXPECT_EQ(inner.read, 1);
    ASSERT_EQ(inner.rows.size(), 1u);
    EXPECT_EQ(inner.rows[0].bytes, (std::vector<BYTE>{9, 9, 9}));
    FreeHostRecord(record);
}

}  // namespace
