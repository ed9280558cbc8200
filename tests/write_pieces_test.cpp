// How the writers hand their output to the file: the text writers' pieces,
// stops requested by the host, and every write that comes up short, each with
// its one report and what the file then holds.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "write_support.h"

namespace {

// `count` copies of a token with its blank, a line feed after every `perLine`
// of them, and the final line feed.
std::string LinedText(const std::string& token, int count, int perLine) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += token;
        if (i % perLine == 0) text += '\n';
    }
    return text + "\n";
}

struct Written {
    LONG result;
    std::string file;
    size_t requests;
    int writes;
};

Written Write(FormatId id, int32_t asciiType, int32_t width, int32_t height, const Rows& rows,
              std::function<LONG_PTR(LONG)> stop = {}) {
    HGLOBAL record = write_support::NewOwnRecord(id, asciiType, width, height);
    write_support::ExportRun run = write_support::RunExport(id, record, rows, std::move(stop));
    FreeHostRecord(record);
    return {run.result, run.file, run.requests.size(), inject::Count(Api::Lwrite)};
}

class WritePiecesTest : public BenchTest {};

// The text of 1000 samples of 255, 18 to a line, is written in pieces of 2003
// bytes (494 tokens and 27 line feeds; then 494 more and 28 line feeds) and a
// last piece of the remaining 49 bytes and the final line feed.
constexpr int32_t kWide = 100;
constexpr int32_t kTall = 10;
const char kWideHeader[] = "P2\n100 10\n255\n";

TEST_F(WritePiecesTest, PiecesOfAllSamples255) {
    Rows rows = FilledRows(FMT_PGM, kWide, kTall, 255);
    Written full = Write(FMT_PGM, 1, kWide, kTall, rows);
    std::string want = kWideHeader + LinedText("255 ", kWide * kTall, 18);
    EXPECT_EQ(full.result, 1);
    EXPECT_EQ(full.file, want) << "have \"" << Shown(full.file) << "\", want \"" << Shown(want)
                               << "\"";
    EXPECT_EQ(full.writes, 4) << "have " << full.writes << " writes, want the header and 3 pieces";
}

// Each piece is measured by failing the write after it: the file then ends
// where that piece ended. The first piece is the header.
std::vector<std::string> MeasurePieces(FormatId id, int32_t width, int32_t height,
                                       const Rows& rows, const std::string& full, int writes) {
    std::vector<size_t> ends{0};
    for (int nth = 2; nth <= writes; ++nth) {
        SCOPED_TRACE("write " + std::to_string(nth) + " cut");
        inject::Reset();
        HostDoubles_Reset();
        inject::ShortCall(Api::Lwrite, nth, 0);
        Written cut = Write(id, 1, width, height, rows);
        EXPECT_EQ(cut.result, 0) << "have " << cut.result << ", want 0";
        ExpectOneReport(4021, 796, 4);
        EXPECT_EQ(full.compare(0, cut.file.size(), cut.file), 0)
            << "write " << nth << " cut: the file is not the start of the whole text";
        ends.push_back(cut.file.size());
    }
    ends.push_back(full.size());
    std::vector<std::string> pieces;
    for (size_t i = 1; i < ends.size(); ++i) pieces.push_back(full.substr(ends[i - 1], ends[i] - ends[i - 1]));
    return pieces;
}

// The piece without its last token (and the line feed behind it) is below
// 2000 bytes: the piece went out at the first token that reached 2000.
size_t LengthBeforeLastToken(const std::string& piece, int samplesPerToken) {
    size_t end = piece.size();
    if (end > 0 && piece[end - 1] == '\n') --end;
    for (int i = 0; i < samplesPerToken; ++i) {
        if (end > 0 && piece[end - 1] == ' ') --end;
        while (end > 0 && piece[end - 1] >= '0' && piece[end - 1] <= '9') --end;
    }
    return end;
}

struct PieceCase {
    const char* name;
    FormatId format;
    int32_t width;
    int32_t height;
    unsigned seed;
    size_t longest;  // 1999 pending, then the largest token with its blank and a line feed
};

std::ostream& operator<<(std::ostream& out, const PieceCase& c) { return out << c.name; }

const PieceCase kPieceCases[] = {
    {"P1", FMT_PBM, 333, 40, 11, 1999 + 2 + 1},
    {"P2", FMT_PGM, 257, 30, 12, 1999 + 4 + 1},
    {"P3", FMT_PPM, 101, 25, 13, 1999 + 12 + 1},
};

class RandomImagePieces : public BenchTest, public testing::WithParamInterface<PieceCase> {};

TEST_P(RandomImagePieces, EndBehindATokenFromTwoThousandBytesOn) {
    const PieceCase& c = GetParam();
    Rows rows = RandomRows(c.format, c.width, c.height, c.seed);
    Written full = Write(c.format, 1, c.width, c.height, rows);
    ASSERT_EQ(full.result, 1);
    // The magic's line, the size line and, where the format has one, the maximum value's.
    const int headerLines = c.format == FMT_PBM ? 2 : 3;
    size_t headerEnd = 0;
    for (int line = 0; line < headerLines; ++line) headerEnd = full.file.find('\n', headerEnd) + 1;
    const std::string header = full.file.substr(0, headerEnd);
    std::vector<std::string> pieces =
        MeasurePieces(c.format, c.width, c.height, rows, full.file, full.writes);
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_EQ(pieces.front(), header) << "the header is written by itself";
    pieces.erase(pieces.begin());
    const int samplesPerToken = c.format == FMT_PPM ? 3 : 1;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        SCOPED_TRACE("piece " + std::to_string(i + 1) + " of " + std::to_string(pieces.size()));
        ASSERT_FALSE(piece.empty());
        bool last = i + 1 == pieces.size();
        size_t longest = last ? c.longest + 1 : c.longest;  // the final line feed
        EXPECT_LE(piece.size(), longest) << "have " << piece.size() << " bytes";
        if (last) {
            EXPECT_EQ(piece.back(), '\n') << "the text ends with a line feed";
        } else {
            EXPECT_GE(piece.size(), 2000u) << "have " << piece.size() << " bytes";
            EXPECT_TRUE(piece.back() == ' ' || piece.back() == '\n')
                << "a piece ends behind a token; have \"" << Shown(piece.substr(piece.size() - 8))
                << "\"";
            size_t before = LengthBeforeLastToken(piece, samplesPerToken);
            EXPECT_LT(before, 2000u) << "have " << before << " bytes before the last token";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RandomImagePieces, testing::ValuesIn(kPieceCases), ByCaseName());

// When the last pixel fills a piece, the final line feed goes with it: no
// further write follows.
struct LastPixelCase {
    const char* name;
    FormatId format;
    int32_t width;
    int32_t height;
    BYTE fill;
    std::string want;
};

std::ostream& operator<<(std::ostream& out, const LastPixelCase& c) { return out << c.name; }

const LastPixelCase kLastPixelCases[] = {
    // 986 tokens of 2 bytes and 28 line feeds: exactly 2000.
    {"P1 986 pixels", FMT_PBM, 34, 29, 0xFF, "P1\n34 29\n" + LinedText("0 ", 986, 35)},
    // 494 tokens of 4 bytes and 27 line feeds: 2003.
    {"P2 494 samples", FMT_PGM, 26, 19, 255, "P2\n26 19\n255\n" + LinedText("255 ", 494, 18)},
};

class PieceEndsOnTheLastPixel : public BenchTest,
                                public testing::WithParamInterface<LastPixelCase> {};

TEST_P(PieceEndsOnTheLastPixel, TakesTheFinalLineFeed) {
    const LastPixelCase& c = GetParam();
    Written written =
        Write(c.format, 1, c.width, c.height, FilledRows(c.format, c.width, c.height, c.fill));
    EXPECT_EQ(written.result, 1);
    EXPECT_EQ(written.file, c.want) << "have \"" << Shown(written.file) << "\", want \""
                                    << Shown(c.want) << "\"";
    EXPECT_EQ(written.writes, 2) << "have " << written.writes
                                 << " writes, want the header and one piece";
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceEndsOnTheLastPixel, testing::ValuesIn(kLastPixelCases),
                         ByCaseName());

struct StopCase {
    const char* name;
    FormatId format;
    int32_t asciiType;
    int32_t width;
    int32_t height;
    LONG stopRow;
    LONG_PTR stopValue;
    size_t wantFileBytes;  // the start of the whole file that is written
};

std::ostream& operator<<(std::ostream& out, const StopCase& c) { return out << c.name; }

constexpr size_t kWideHeaderSize = sizeof kWideHeader - 1;

const StopCase kStopCases[] = {
    {"text, before the first piece", FMT_PGM, 1, kWide, kTall, 4, 0, kWideHeaderSize},
    {"text, 0 after the first piece", FMT_PGM, 1, kWide, kTall, 5, 0, kWideHeaderSize + 2003},
    {"text, -1 in the last row", FMT_PGM, 1, kWide, kTall, 9, -1, kWideHeaderSize + 2003},
    {"text, 0 at the first row", FMT_PPM, 1, 2, 2, 0, 0, 11},
    {"P5, -1 at the fourth row", FMT_PGM, 0, 4, 6, 3, -1, 11 + 3 * 4},
    {"P4, 0 at the third row", FMT_PBM, 0, 12, 5, 2, 0, 8 + 2 * 2},
    {"P6, -1 at the last row", FMT_PPM, 0, 2, 3, 2, -1, 11 + 2 * 6},
};

class HostStops : public BenchTest, public testing::WithParamInterface<StopCase> {};

TEST_P(HostStops, FileEndsWhereTheStopCame) {
    const StopCase& c = GetParam();
    Rows rows = FilledRows(c.format, c.width, c.height, c.format == FMT_PBM ? 0x5A : 255);
    Written full = Write(c.format, c.asciiType, c.width, c.height, rows);
    ASSERT_EQ(full.result, 1);
    HostDoubles_Reset();
    inject::Reset();
    LONG stopRow = c.stopRow;
    LONG_PTR stopValue = c.stopValue;
    Written stopped = Write(c.format, c.asciiType, c.width, c.height, rows,
                            [=](LONG row) { return row == stopRow ? stopValue : 1; });
    EXPECT_EQ(stopped.result, c.stopValue) << "have " << stopped.result << ", want " << c.stopValue;
    ExpectNoReport();
    EXPECT_EQ(stopped.requests, static_cast<size_t>(c.stopRow) + 1);
    std::string want = full.file.substr(0, c.wantFileBytes);
    EXPECT_EQ(stopped.file, want) << "have " << stopped.file.size() << " bytes \""
                                  << Shown(stopped.file, 40) << "\", want " << want.size();
}

INSTANTIATE_TEST_SUITE_P(Writers, HostStops, testing::ValuesIn(kStopCases), ByCaseName());

struct FailureCase {
    const char* name;
    const char* site;  // cases of one site report from one line, other sites from others
    FormatId format;
    int32_t asciiType;
    int32_t width;
    int32_t height;
    bool fail;         // the write fails outright, else it transfers `bytes`
    int nth;           // which _lwrite, the header being the first
    long bytes;
    int wantGroup;
    size_t wantFileBytes;
    size_t wantRequests;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

const FailureCase kFailureCases[] = {
    {"header short", "header", FMT_PGM, 0, 3, 2, false, 1, 2, 2, 2, 0},
    {"header fails", "header", FMT_PPM, 1, 3, 2, true, 1, 0, 2, 0, 0},
    {"first piece short", "piece", FMT_PGM, 1, kWide, kTall, false, 2, 100, 4, kWideHeaderSize + 100,
     5},
    {"second piece fails", "piece", FMT_PGM, 1, kWide, kTall, true, 3, 0, 4, kWideHeaderSize + 2003,
     10},
    {"final piece short", "final piece", FMT_PGM, 1, kWide, kTall, false, 4, 10, 4,
     kWideHeaderSize + 4006 + 10, 10},
    {"only piece fails", "final piece", FMT_PBM, 1, 3, 2, true, 2, 0, 4, 7, 2},
    {"P5 fifth row short", "row", FMT_PGM, 0, 4, 6, false, 6, 1, 4, 11 + 4 * 4 + 1, 5},
    {"P4 first row fails", "row", FMT_PBM, 0, 16, 3, true, 2, 0, 4, 8, 1},
    {"P6 second row short", "row", FMT_PPM, 0, 2, 2, false, 3, 5, 4, 11 + 6 + 5, 2},
};

// The whole file of the case, then the write that goes wrong; the report's line.
int FailedWrite(const FailureCase& c) {
    Rows rows = FilledRows(c.format, c.width, c.height, 255);
    Written full = Write(c.format, c.asciiType, c.width, c.height, rows);
    EXPECT_EQ(full.result, 1);
    HostDoubles_Reset();
    inject::Reset();
    if (c.fail) {
        inject::FailCall(Api::Lwrite, c.nth);
    } else {
        inject::ShortCall(Api::Lwrite, c.nth, c.bytes);
    }
    Written failed = Write(c.format, c.asciiType, c.width, c.height, rows);
    EXPECT_EQ(failed.result, 0) << "have " << failed.result << ", want 0";
    EXPECT_EQ(failed.writes, c.nth) << "have " << failed.writes << " writes; no retry, nothing after";
    EXPECT_EQ(failed.requests, c.wantRequests);
    std::string want = full.file.substr(0, c.wantFileBytes);
    EXPECT_EQ(failed.file, want) << "have " << failed.file.size() << " bytes, want " << want.size();
    ExpectOneReport(4021, 796, c.wantGroup);
    return ReportLine();
}

class ShortAndFailedWrites : public BenchTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ShortAndFailedWrites, ReportOnceAndWriteNothingMore) { FailedWrite(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Writes, ShortAndFailedWrites, testing::ValuesIn(kFailureCases),
                         ByCaseName());

// Across the cases: one line per site, a line of its own for every site.
TEST_F(WritePiecesTest, EachWriteSiteReportsFromALineOfItsOwn) {
    std::map<std::string, std::set<int>> linesOfSite;
    for (const FailureCase& c : kFailureCases) {
        SCOPED_TRACE(c.name);
        HostDoubles_Reset();
        inject::Reset();
        linesOfSite[c.site].insert(FailedWrite(c));
    }
    std::set<int> allLines;
    for (const auto& [site, lines] : linesOfSite) {
        EXPECT_EQ(lines.size(), 1u) << site << " reports from " << lines.size() << " lines, want 1";
        allLines.insert(lines.begin(), lines.end());
    }
    EXPECT_EQ(allLines.size(), linesOfSite.size()) << "every site reports from a line of its own";
}

}  // namespace
