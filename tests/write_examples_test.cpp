// Whole files written by FileWrite from own records: headers, the text
// writers' tokens and line breaks, the binary writers' rows, and the rows
// requested from the host.
#include <cstdio>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "pnm/raster_text.h"
#include "write_support.h"

namespace {

struct ExampleCase {
    const char* name;
    FormatId format;
    int32_t asciiType;  // as the own record holds it
    int32_t width;
    int32_t height;
    Rows rows;
    std::string want;   // the whole file
};

std::ostream& operator<<(std::ostream& out, const ExampleCase& c) { return out << c.name; }

std::vector<ExampleCase> ExampleCases() {
    std::vector<BYTE> row300(300);
    for (size_t i = 0; i < row300.size(); ++i) row300[i] = static_cast<BYTE>(i * 7);
    std::string raw300(row300.begin(), row300.end());
    return {
        // Text variants.
        {"P1 3x2", FMT_PBM, 1, 3, 2, {{0xA0}, {0x40}}, "P1\n3 2\n0 1 0 1 0 1 \n"},
        {"P2 3x2", FMT_PGM, 1, 3, 2, {{0, 128, 255}, {7, 64, 200}},
         "P2\n3 2\n255\n0 128 255 7 64 200 \n"},
        {"P3 2x1", FMT_PPM, 1, 2, 1, {{255, 0, 10, 1, 2, 3}}, "P3\n2 1\n255\n255 0 10 1 2 3 \n"},
        {"P1 40 white pixels break after 35", FMT_PBM, 1, 40, 1, {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
         "P1\n40 1\n" + Repeat("0 ", 35) + "\n" + Repeat("0 ", 5) + "\n"},
        {"P2 18 samples of 255 end on a line break", FMT_PGM, 1, 18, 1,
         {std::vector<BYTE>(18, 255)}, "P2\n18 1\n255\n" + Repeat("255 ", 18) + "\n\n"},
        {"P1 35 pixels: one full line and an empty one", FMT_PBM, 1, 35, 1,
         {{0xFF, 0xFF, 0xFF, 0xFF, 0xE0}}, "P1\n35 1\n" + Repeat("0 ", 35) + "\n\n"},
        {"P1 36 pixels: the last on a line of its own", FMT_PBM, 1, 36, 1, {{0, 0, 0, 0, 0}},
         "P1\n36 1\n" + Repeat("1 ", 35) + "\n1 \n"},
        {"P1 column runs on across rows", FMT_PBM, 1, 20, 2, {{0xFF, 0xFF, 0xF0}, {0, 0, 0}},
         "P1\n20 2\n" + Repeat("0 ", 20) + Repeat("1 ", 15) + "\n" + Repeat("1 ", 5) + "\n"},
        {"P1 ignores the padding bits of a 9-pixel row", FMT_PBM, 1, 9, 1, {{0x55, 0x7F}},
         "P1\n9 1\n1 0 1 0 1 0 1 0 1 \n"},
        {"P2 one-digit samples break after 35", FMT_PGM, 1, 36, 1, {std::vector<BYTE>(36, 7)},
         "P2\n36 1\n255\n" + Repeat("7 ", 35) + "\n7 \n"},
        {"P3 widest tokens break after 72 characters", FMT_PPM, 1, 7, 1,
         {std::vector<BYTE>(21, 255)},
         "P3\n7 1\n255\n" + Repeat("255 255 255 ", 6) + "\n255 255 255 \n"},
        {"P1 height 0: header only", FMT_PBM, 1, 5, 0, {}, "P1\n5 0\n"},
        {"P2 negative height: header only", FMT_PGM, 1, 3, -2, {}, "P2\n3 -2\n255\n"},
        {"P1 width 0: no raster text", FMT_PBM, 1, 0, 3, {{}, {}, {}}, "P1\n0 3\n"},
        {"P3 width 0: no raster text", FMT_PPM, 1, 0, 2, {{}, {}}, "P3\n0 2\n255\n"},
        {"P2 negative width: no raster text", FMT_PGM, 1, -3, 2, {{}, {}}, "P2\n-3 2\n255\n"},
        {"any non-zero asciiType is text", FMT_PGM, 2, 1, 1, {{9}}, "P2\n1 1\n255\n9 \n"},
        // Binary variants.
        {"P4 3x2", FMT_PBM, 0, 3, 2, {{0xA0}, {0x40}}, "P4\n3 2\n" + RawBytes({0x5F, 0xBF})},
        {"P4 10x1 inverts the padding too", FMT_PBM, 0, 10, 1, {{0xFF, 0xC0}},
         "P4\n10 1\n" + RawBytes({0x00, 0x3F})},
        {"P5 3x2", FMT_PGM, 0, 3, 2, {{0, 128, 255}, {7, 64, 200}},
         "P5\n3 2\n255\n" + RawBytes({0x00, 0x80, 0xFF, 0x07, 0x40, 0xC8})},
        {"P6 2x1", FMT_PPM, 0, 2, 1, {{255, 0, 10, 1, 2, 3}},
         "P6\n2 1\n255\n" + RawBytes({0xFF, 0x00, 0x0A, 0x01, 0x02, 0x03})},
        {"P4 width 8: one byte per row", FMT_PBM, 0, 8, 1, {{0xF0}}, "P4\n8 1\n" + RawBytes({0x0F})},
        {"P4 width 9: two bytes per row", FMT_PBM, 0, 9, 1, {{0xAA, 0x80}},
         "P4\n9 1\n" + RawBytes({0x55, 0x7F})},
        {"P6 100 pixels: 300 bytes unchanged", FMT_PPM, 0, 100, 1, {row300},
         "P6\n100 1\n255\n" + raw300},
        {"P5 width 0: empty rows", FMT_PGM, 0, 0, 2, {{}, {}}, "P5\n0 2\n255\n"},
        {"P5 negative width: no raster bytes", FMT_PGM, 0, -4, 2, {{}, {}}, "P5\n-4 2\n255\n"},
        {"P4 negative width: no raster bytes", FMT_PBM, 0, -9, 2, {{}, {}}, "P4\n-9 2\n"},
        {"P6 negative width: no raster bytes", FMT_PPM, 0, -2, 1, {{}}, "P6\n-2 1\n255\n"},
        {"P4 negative height: header only", FMT_PBM, 0, 8, -1, {}, "P4\n8 -1\n"},
        {"P5 largest width", FMT_PGM, 0, 2147483647, 0, {}, "P5\n2147483647 0\n255\n"},
    };
}

// Row flags as the host expects them: 1 on every row, 4 on the first, 2 on the last.
LONG WantFlags(LONG row, LONG height) {
    LONG flags = 1;
    if (row == 0) flags |= 4;
    if (row == height - 1) flags |= 2;
    return flags;
}

class WriteExamplesTest : public BenchTest {};

class WholeFile : public BenchTest, public testing::WithParamInterface<ExampleCase> {};

TEST_P(WholeFile, IsWrittenAsItShould) {
    const ExampleCase& c = GetParam();
    HGLOBAL record = write_support::NewOwnRecord(c.format, c.asciiType, c.width, c.height);
    write_support::ExportRun run = write_support::RunExport(c.format, record, c.rows);

    EXPECT_EQ(run.result, 1) << "have " << run.result << ", want 1";
    EXPECT_EQ(run.file, c.want) << "have \"" << Shown(run.file) << "\", want \"" << Shown(c.want)
                                << "\"";
    ExpectNoReport();
    EXPECT_EQ(inject::Count(Api::GlobalAlloc), 0) << "the write path allocates nothing";
    EXPECT_EQ(LockCount(record), 0);

    size_t wantRequests = c.height > 0 ? static_cast<size_t>(c.height) : 0;
    ASSERT_EQ(run.requests.size(), wantRequests)
        << "have " << run.requests.size() << " rows requested, want " << wantRequests;
    for (size_t row = 0; row < run.requests.size(); ++row) {
        const LONG* args = run.requests[row].args;
        const LONG want[8] = {run.context, 0, static_cast<LONG>(row), c.width, 1,
                              WantFlags(static_cast<LONG>(row), c.height), -1, 7};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(args[i], want[i]) << "row " << row << " argument " << i + 1 << ": have "
                                        << args[i] << ", want " << want[i];
        }
    }
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Examples, WholeFile, testing::ValuesIn(ExampleCases()), ByCaseName());

// The text writers' sample texts are what "%d" and a blank make of each byte.
TEST_F(WriteExamplesTest, SampleTextsAreDecimal) {
    for (int value = 0; value < 256; ++value) {
        char want[8];
        int length = std::snprintf(want, sizeof want, "%d ", value);
        const textraster::SampleText& text = textraster::kSampleText.of[value];
        std::string have(text.text, text.length);
        EXPECT_EQ(have, std::string(want, static_cast<size_t>(length)))
            << "value " << value << ": have \"" << have << "\", want \"" << want << "\"";
    }
}

// Only the binary PBM writer changes the host's row; it leaves it inverted.
struct BufferCase {
    const char* name;
    FormatId format;
    int32_t asciiType;
    int32_t width;
    std::vector<BYTE> row;
    std::vector<BYTE> wantAfter;
};

const BufferCase kBufferCases[] = {
    {"P4 inverts in place", FMT_PBM, 0, 12, {0xF0, 0x3A}, {0x0F, 0xC5}},
    {"P1 leaves it", FMT_PBM, 1, 12, {0xF0, 0x3A}, {0xF0, 0x3A}},
    {"P5 leaves it", FMT_PGM, 0, 2, {0xF0, 0x3A}, {0xF0, 0x3A}},
    {"P3 leaves it", FMT_PPM, 1, 1, {0xF0, 0x3A, 0x00}, {0xF0, 0x3A, 0x00}},
};

std::ostream& operator<<(std::ostream& out, const BufferCase& c) { return out << c.name; }

class HostBuffer : public WriteExamplesTest, public testing::WithParamInterface<BufferCase> {};

TEST_P(HostBuffer, IsChangedOnlyByTheBinaryPbmWriter) {
    const BufferCase& c = GetParam();
    HGLOBAL record = write_support::NewOwnRecord(c.format, c.asciiType, c.width, 1);
    write_support::ExportRun run = write_support::RunExport(c.format, record, {c.row});
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.lastBuffer, c.wantAfter);
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Writers, HostBuffer, testing::ValuesIn(kBufferCases), ByCaseName());

// The header goes to offset 0 whatever the position of the handle; bytes of
// a longer old file behind the new ones stay.
TEST_F(WriteExamplesTest, WritesFromTheStartOfTheFile) {
    const std::string old = Repeat("#", 40);
    HGLOBAL record = write_support::NewOwnRecord(FMT_PGM, 1, 3, 2);
    write_support::ExportRun run =
        write_support::RunExport(FMT_PGM, record, {{0, 128, 255}, {7, 64, 200}}, {}, old);
    const std::string written = "P2\n3 2\n255\n0 128 255 7 64 200 \n";
    const std::string want = written + old.substr(written.size());
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.file, want) << "have \"" << Shown(run.file) << "\", want \"" << Shown(want)
                              << "\"";
    FreeHostRecord(record);
}

}  // namespace
