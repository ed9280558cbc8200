// The header scan: which files a format's GetFileData takes, what it reads from
// their headers, and how it refuses the others.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "harness/checks.h"
#include "harness/format_names.h"
#include "harness/harness.h"
#include "harness/record_offsets.h"
#include "harness/test_names.h"
#include "hostapi/report.h"

namespace {

using namespace offsets;

enum Answer { RECORD, NOT_THIS_FORMAT, FAILED };

constexpr int32_t kNone = -1;  // no maxValue (PBM), or no fields (refused)

struct HeaderCase {
    std::string name;
    FormatId format;
    std::string file;
    Answer want;
    int wantCode;  // of the one report when the scan refuses
    int32_t width;
    int32_t height;
    int32_t maxValue;
    int32_t dataOffset;
    int32_t asciiType;
};

std::ostream& operator<<(std::ostream& out, const HeaderCase& c) { return out << c.name; }

HeaderCase Refused(std::string name, FormatId format, std::string file, Answer want, int code) {
    return {std::move(name), format, std::move(file), want, code,
            kNone, kNone, kNone, kNone, kNone};
}

HeaderCase Taken(std::string name, FormatId format, std::string file, int32_t width,
                 int32_t height, int32_t maxValue, int32_t dataOffset, int32_t asciiType) {
    return {std::move(name), format, std::move(file), RECORD, 0, width, height, maxValue,
            dataOffset, asciiType};
}

// A comment that runs past the 2048-byte window, then the numbers.
std::string LongCommentFile() { return "P1\n#" + std::string(3000, 'c') + "\n2 2\n0 1 1 0"; }

// Bytes 2 to 2047 are spaces: the width is found through single-byte fetches.
std::string WidthBehindWindowFile() {
    std::string file = "P1" + std::string(2046, ' ') + "2 2\n";
    return file + std::string(5000 - file.size(), '0');
}

std::vector<HeaderCase> HeaderCases() {
    const std::string p4Header = "P4\n8 2\n";
    return {
        Refused("EmptyFile", FMT_PBM, "", NOT_THIS_FORMAT, ERR_FORMAT),
        Refused("OnlyP", FMT_PBM, "P", NOT_THIS_FORMAT, ERR_FORMAT),
        Refused("OtherFormatsMagic", FMT_PBM, "P5 1 1 255\n\x01", NOT_THIS_FORMAT, ERR_FORMAT),
        Refused("MagicOnly", FMT_PBM, "P1", NOT_THIS_FORMAT, ERR_FORMAT),
        Refused("MagicAndLineFeed", FMT_PBM, "P1\n", NOT_THIS_FORMAT, ERR_FORMAT),
        Refused("FormFeedIsNoWhitespace", FMT_PBM, "P1\f2 2\n0101", NOT_THIS_FORMAT, ERR_FORMAT),
        Refused("SignedWidth", FMT_PBM, "P1 -2 2\n0101", NOT_THIS_FORMAT, ERR_FORMAT),
        Refused("LetterForHeight", FMT_PGM, "P2 3 x 15\n0", NOT_THIS_FORMAT, ERR_FORMAT),
        Refused("LetterForMaxValue", FMT_PPM, "P3 3 2 \n x\n0", NOT_THIS_FORMAT, ERR_FORMAT),
        Refused("FileEndsInWidth", FMT_PBM, "P1 2", FAILED, ERR_READ),
        Refused("FileEndsBeforeHeight", FMT_PBM, "P1 2 ", FAILED, ERR_READ),
        Refused("FileEndsBeforeTerminatorOfMaxValue", FMT_PPM, "P6 3 2 255", FAILED, ERR_READ),
        Refused("FileEndsInCommentBeforeWidth", FMT_PBM, "P1 # no numbers", FAILED, ERR_READ),
        Refused("FileEndsAfterCommentBeforeWidth", FMT_PBM, "P1 #c\n", FAILED, ERR_READ),
        Refused("BinaryHeaderEndsInComment", FMT_PGM, "P5 3 2 255#x", FAILED, ERR_READ),

        Taken("P4RasterBeginsBehindOneLineFeed", FMT_PBM, p4Header + RawBytes({0x00, 0xFF}), 8, 2,
              kNone, 7, 0),
        Taken("P4RasterMayBeginWithASpace", FMT_PBM, p4Header + RawBytes({0x20, 0x41}), 8, 2, kNone,
              7, 0),
        Taken("P5RasterMayBeginWithALineFeed", FMT_PGM, "P5 3 2 255\n\n12345", 3, 2, 255, 11, 0),
        Taken("P5CrLfIsOneLineEnd", FMT_PGM, "P5 3 2 255\r\n" + RawBytes({0x80, 1, 2, 3, 4, 5}), 3,
              2, 255, 12, 0),
        Taken("P5CommentEndsTheHeader", FMT_PGM, "P5 3 2 255#x\n123456", 3, 2, 255, 13, 0),
        Taken("P5CommentEndingInCrLf", FMT_PGM, "P5 3 2 255#x\r\n123456", 3, 2, 255, 14, 0),
        Taken("P5CommentEndingInCrThenCr", FMT_PGM, "P5 3 2 255#x\r\r23456", 3, 2, 255, 13, 0),
        Taken("P5SpaceEndsTheHeader", FMT_PGM, "P5 3 2 255 " + RawBytes({0x20, 1, 2, 3, 4, 5}), 3, 2,
              255, 11, 0),
        Taken("P4CrLfHeader", FMT_PBM, "P4\r\n8 2\r\n\x0D\x0A", 8, 2, kNone, 9, 0),
        Taken("P6HeaderWithoutRaster", FMT_PPM, "P6 3 2 255\n", 3, 2, 255, 11, 0),
        Taken("P6HeaderEndingInCrWithoutRaster", FMT_PPM, "P6 3 2 255\r", 3, 2, 255, 11, 0),
        Taken("P6HeaderEndingInCrLfWithoutRaster", FMT_PPM, "P6 3 2 255\r\n", 3, 2, 255, 12, 0),
        Taken("P5LargestTwoByteMaxValue", FMT_PGM, "P5 1 1 65535\n\x01\x02", 1, 1, 65535, 13, 0),
        Refused("P5MaxValueBeyondTwoBytes", FMT_PGM, "P5 1 1 65536\n\x01\x02", NOT_THIS_FORMAT,
                ERR_FORMAT),
        Refused("P6MaxValueBeyondTwoBytes", FMT_PPM, "P6 0 0 10000000 0", NOT_THIS_FORMAT,
                ERR_FORMAT),
        Taken("P2MaxValueBeyondTwoBytes", FMT_PGM, "P2 1 1 70000\n7", 1, 1, 70000, 13, 1),

        Taken("CommentsBetweenLines", FMT_PGM, "P2\n# one\n# two\n3 2\n15\n0 1 2\n", 3, 2, 15,
              22, 1),
        Taken("CommentBetweenNumbers", FMT_PGM, "P2 3 # c\n2 15\n0", 3, 2, 15, 14, 1),
        Taken("CommentTouchingANumber", FMT_PGM, "P2 3#\n2 15\n0", 3, 2, 15, 11, 1),
        Taken("CommentWithDigitsIsNoNumber", FMT_PGM, "P2 3#4 5\n2 15\n0", 3, 2, 15, 14, 1),
        Taken("CommentAfterTextMaxValue", FMT_PPM, "P3 1 1 255 # rgb\n1 2 3", 1, 1, 255, 17, 1),
        Taken("CommentRightAfterMagic", FMT_PBM, "P1#c\n2 2\n0 1 1 0", 2, 2, kNone, 9, 1),
        Taken("NumberRightAfterMagic", FMT_PBM, "P12 1\n01", 2, 1, kNone, 6, 1),
        Taken("AnyByteEndsANumber", FMT_PBM, "P1 3x2 0 1 0 1 0 1", 3, 2, kNone, 7, 1),
        Taken("LeadingZeros", FMT_PGM, "P2 003 0002 0015\n0", 3, 2, 15, 17, 1),
        Taken("ZeroMaxValue", FMT_PGM, "P5 2 2 0\n" + std::string(4, '\0'), 2, 2, 0, 9, 0),
        // A PGM sample indexes the palette made for the maximum; a PPM sample
        // would be scaled by 255 / 0.
        Refused("P6ZeroMaxValue", FMT_PPM, std::string("P6 1 1 0\n\0\0\0", 12), NOT_THIS_FORMAT,
                ERR_FORMAT),
        Refused("P3ZeroMaxValue", FMT_PPM, "P3 1 1 00\n0 0 0\n", NOT_THIS_FORMAT, ERR_FORMAT),
        Taken("TextHeaderWithoutRaster", FMT_PGM, "P2 3 2 15\n  \n", 3, 2, 15, 13, 1),
        Taken("TextHeaderEndsInComment", FMT_PGM, "P2 3 2 15 # last", 3, 2, 15, 16, 1),
        Taken("TextHeaderEndsInTerminator", FMT_PGM, "P2 3 2 15\n", 3, 2, 15, 10, 1),

        Taken("LargestNumber", FMT_PBM, "P4 2147483647 1\n", 2147483647, 1, kNone, 16, 0),
        Refused("WidthAboveLargestNumber", FMT_PBM, "P4 2147483648 1\n", NOT_THIS_FORMAT,
                ERR_FORMAT),
        Refused("TextMaxValueAboveLargestNumber", FMT_PGM, "P2 1 1 99999999999\n5",
                NOT_THIS_FORMAT, ERR_FORMAT),
        Refused("HugeNumberAtTheEndOfTheFile", FMT_PBM, "P1 1 " + std::string(40, '9'),
                NOT_THIS_FORMAT, ERR_FORMAT),

        Taken("CommentAcrossTheWindow", FMT_PBM, LongCommentFile(), 2, 2, kNone,
              static_cast<int32_t>(LongCommentFile().size() - 7), 1),
        Taken("WhitespaceAcrossTheWindow", FMT_PBM, WidthBehindWindowFile(), 2, 2, kNone, 2052, 1),
    };
}

class HeaderScan : public BenchTest, public testing::WithParamInterface<HeaderCase> {};

void ExpectField(const char* name, int32_t have, int32_t want) {
    EXPECT_EQ(have, want) << name << ": have " << have << ", want " << want;
}

// Scans the case's file and checks the answer, the report and the record;
// gives the report's line, 0 for none.
int ExpectScan(const HeaderCase& c) {
    TempFile file(c.file);
    LONG_PTR result = Exports(c.format).GetFileData(file.OpenRead(), 0, 0, 0);
    std::vector<Report> reports = Reports();

    if (c.want != RECORD) {
        LONG_PTR want = c.want == NOT_THIS_FORMAT ? 0 : -1;
        EXPECT_EQ(result, want) << "have " << result << ", want " << want;
        ExpectOneReport(c.wantCode, UNIT_FILEDATA, 1);
        EXPECT_TRUE(inject::LiveAllocations().empty()) << "a refused scan leaves a block behind";
        bool magic = c.file.compare(0, 2, kTextMagics[c.format]) == 0 ||
                     c.file.compare(0, 2, kBinaryMagics[c.format]) == 0;
        if (!magic) {
            EXPECT_EQ(inject::Count(Api::GlobalAlloc), 0) << "a record for another format";
        }
        return ReportLine();
    }

    EXPECT_NE(result, 0);
    EXPECT_NE(result, -1) << "report code " << (reports.empty() ? 0 : reports[0].code);
    if (!IsScanRecord(result)) return ReportLine();
    HGLOBAL record = reinterpret_cast<HGLOBAL>(result);
    ExpectNoReport();
    EXPECT_EQ(inject::LiveAllocations(), std::vector<HGLOBAL>{record})
        << "only the record the host now owns may remain";
    EXPECT_EQ(LockCount(record), 0);
    EXPECT_EQ(RecordSize(record), kRecordSize[c.format]);
    ExpectField("width", RecordField32(record, kWidthAt), c.width);
    ExpectField("height", RecordField32(record, kHeightAt), c.height);
    ExpectField("asciiType", RecordField32(record, kAsciiTypeAt), c.asciiType);
    if (c.format == FMT_PBM) {
        ExpectField("dataOffset", RecordField32(record, kDataOffsetAt[FMT_PBM]), c.dataOffset);
    } else {
        ExpectField("maxValue", RecordField32(record, kMaxValueAt), c.maxValue);
        ExpectField("dataOffset", RecordField32(record, kDataOffsetAt[c.format]), c.dataOffset);
    }
    FreeScannedRecord(record);
    return 0;
}

TEST_P(HeaderScan, AnswersAsTheHeaderSays) { ExpectScan(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, HeaderScan, testing::ValuesIn(HeaderCases()), ByCaseName());

// Headers that run past the 2048-byte window, which the scan fetches from the
// file in blocks.
std::vector<HeaderCase> LongHeaderCases() {
    const std::string pastBlocks(40000, 'c');
    const std::string raster(6, '\x01');
    const std::string toWindowEnd(2045, ' ');  // bytes 2 to 2046
    return {
        Taken("CommentOverSeveralBlocks", FMT_PGM, "P2\n#" + pastBlocks + "\n3 2\n15\n0 1 2", 3, 2,
              15, 40012, 1),
        Taken("CommentEndsBehindTheWindow", FMT_PGM, "P2 #" + std::string(2048, 'c') + "\r\n1 2 3\n4",
              1, 2, 3, 2060, 1),
        Taken("NumberAcrossTheWindowsEnd", FMT_PBM, "P1" + toWindowEnd + "123 2\n0", 123, 2, kNone,
              2053, 1),
        Taken("BinaryCrLfBehindTheWindow", FMT_PGM, "P5" + toWindowEnd + "3 2 255\r\n" + raster, 3,
              2, 255, 2056, 0),
        Taken("TextHeaderEndsWithTheFile", FMT_PPM, "P3" + toWindowEnd + "1 1 255\n\n\n", 1, 1,
              255, 2057, 1),
        Refused("FileEndsInComment", FMT_PGM, "P5 #" + pastBlocks, FAILED, ERR_READ),
        Refused("FileEndsAfterBinaryMaxValue", FMT_PPM, "P6" + toWindowEnd + "1 1 255",
                FAILED, ERR_READ),
        Refused("FileEndsInWhitespaceBeforeHeight", FMT_PBM, "P4 #" + pastBlocks + "\n8 ",
                FAILED, ERR_READ),
        Refused("LetterFarBehindTheWindow", FMT_PGM, "P2" + std::string(30000, ' ') + "3 x",
                NOT_THIS_FORMAT, ERR_FORMAT),
        // The raster's bytes lie inside the first block behind the window.
        Taken("BinaryHeaderEndsInTheFirstBlock", FMT_PGM,
              "P5\n#" + std::string(2100, 'x') + "\n3 2\n255\n" + std::string(6, '\0'), 3, 2, 255,
              2113, 0),
    };
}

class LongHeader : public BenchTest, public testing::WithParamInterface<HeaderCase> {};

// The answer, the record and the report's line stay the same wherever the
// file's blocks end: the first block read behind the window is cut short by
// every length from one byte up to a few more than the header needs there.
TEST_P(LongHeader, AnswersTheSameWhereverABlockEnds) {
    const HeaderCase& c = GetParam();
    const int line = ExpectScan(c);
    const size_t behindWindow = c.file.size() > 2048 ? c.file.size() - 2048 : 0;
    const size_t lastCut = behindWindow < 40 ? behindWindow : 40;
    for (size_t cut = 1; cut <= lastCut; ++cut) {
        SCOPED_TRACE("first block cut to " + std::to_string(cut) + " bytes");
        HostDoubles_Reset();
        inject::Reset();
        inject::ShortCall(Api::Lread, 2, static_cast<long>(cut));
        EXPECT_EQ(ExpectScan(c), line);
    }
}

// What a scan gave the host: its result (a record, 0 or -1), its one report
// and the record's bytes, palette handle aside.
struct ScanAnswer {
    LONG_PTR result;
    int code;
    int line;
    std::vector<BYTE> record;
    bool operator==(const ScanAnswer& other) const {
        return result == other.result && code == other.code && line == other.line &&
               record == other.record;
    }
};

std::ostream& operator<<(std::ostream& out, const ScanAnswer& a) {
    return out << "result " << a.result << ", report " << a.code << " from line " << a.line
               << ", " << a.record.size() << " record bytes";
}

// The scan with every read that would bring the byte at `badByte` failing (none
// when negative), reading at most `fill` bytes at a time behind the window (0:
// as many as the scan asks for).
ScanAnswer ScanAroundABadByte(const HeaderCase& c, long badByte, long fill) {
    HostDoubles_Reset();
    inject::Reset();
    TempFile file(c.file);
    HFILE handle = file.OpenRead();
    if (badByte >= 0) inject::FailReadsCovering(badByte);
    if (fill > 0) inject::LimitReads(2, fill);
    ScanAnswer answer{Exports(c.format).GetFileData(handle, 0, 0, 0), 0, 0, {}};
    const std::vector<Report> reports = Reports();
    if (!reports.empty()) {
        answer.code = reports[0].code;
        answer.line = reports[0].line;
    }
    EXPECT_EQ(reports.size(), IsScanRecord(answer.result) ? 0u : 1u);
    if (IsScanRecord(answer.result)) {
        HGLOBAL record = reinterpret_cast<HGLOBAL>(answer.result);
        answer.result = 1;
        answer.record = RecordBytes(record);
        std::fill_n(answer.record.begin() + kPaletteAt, 4, BYTE{0});
        FreeScannedRecord(record);
    }
    EXPECT_TRUE(inject::LiveAllocations().empty()) << "the scan leaves a block behind";
    return answer;
}

// The first byte, which fails the window's one read as any byte inside it
// would, and every byte from the window's last eight on; for a file longer
// than 4 KiB, the bytes about the window's end, the ends of the blocks behind
// it and the file's last bytes.
std::vector<long> BadBytePositions(size_t fileSize) {
    const long size = static_cast<long>(fileSize);
    std::vector<long> positions = {0};
    if (size <= 4096) {
        for (long at = 2040; at < size; ++at) positions.push_back(at);
        return positions;
    }
    for (long at = 2040; at < 2048 + 64; ++at) positions.push_back(at);
    for (long end = 2048 + 16384; end < size; end += 16384)
        for (long at = end - 2; at <= end + 1; ++at) positions.push_back(at);
    for (long at = size - 4; at < size; ++at) positions.push_back(at);
    return positions;
}

// A read that fails where one byte cannot be had: the scan in blocks answers
// as a scan that reads one byte at a time, and one that reads seven, with the
// bad byte at every position. The byte-by-byte scan fails exactly where it
// needs that byte, with ERR_READ; elsewhere it gives the header's record.
TEST_P(LongHeader, AnswersAsAByteByByteScanWhereverAReadFails) {
    const HeaderCase& c = GetParam();
    const ScanAnswer undisturbed = ScanAroundABadByte(c, -1, 0);
    for (long badByte : BadBytePositions(c.file.size())) {
        SCOPED_TRACE("every read over byte " + std::to_string(badByte) + " fails");
        const ScanAnswer byteByByte = ScanAroundABadByte(c, badByte, 1);
        if (!(byteByByte == undisturbed)) {
            EXPECT_EQ(byteByByte.result, -1);
            EXPECT_EQ(byteByByte.code, ERR_READ);
        }
        EXPECT_EQ(ScanAroundABadByte(c, badByte, 7), byteByByte) << "seven bytes a read";
        EXPECT_EQ(ScanAroundABadByte(c, badByte, 0), byteByByte) << "blocks of 16384";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LongHeader, testing::ValuesIn(LongHeaderCases()), ByCaseName());

class HeaderScanSites : public BenchTest {};

int ReportLineOf(FormatId format, const std::string& bytes) {
    HostDoubles_Reset();
    TempFile file(bytes);
    EXPECT_EQ(Exports(format).GetFileData(file.OpenRead(), 0, 0, 0), 0) << bytes;
    ExpectOneReport(ERR_FORMAT, UNIT_FILEDATA, 1);
    return ReportLine();
}

// The host tells the kinds of malformed header apart by the reporting line.
TEST_F(HeaderScanSites, EachFormatFailureHasItsOwnLine) {
    const std::vector<std::pair<FormatId, std::string>> files = {
        {FMT_PGM, "P9 1 1 1\n"},        {FMT_PGM, "P2 x"},
        {FMT_PGM, "P2 1 x"},            {FMT_PGM, "P2 1 1 x"},
        {FMT_PGM, "P2 1 1 3000000000"}, {FMT_PGM, "P5 1 1 70000\n"},
        {FMT_PPM, "P6 1 1 0\n"},
    };
    std::set<int> lines;
    for (const auto& [format, bytes] : files) lines.insert(ReportLineOf(format, bytes));
    EXPECT_EQ(lines.size(), files.size()) << "have " << lines.size() << " distinct lines, want "
                                          << files.size();
    EXPECT_EQ(lines.count(0), 0u);
}

class HeaderScanReads : public BenchTest {};

// A header inside the window costs one seek and one read; the bytes behind it
// one seek and one read for each block of 16384, and a header that runs off
// the end one more of each, to find no byte there.
TEST_F(HeaderScanReads, WindowIsReadInOnePiece) {
    TempFile shortHeader("P5 3 2 255\n123456");
    LONG_PTR result = Exports(FMT_PGM).GetFileData(shortHeader.OpenRead(), 0, 0, 0);
    ASSERT_TRUE(IsScanRecord(result));
    EXPECT_EQ(inject::Count(Api::Lread), 1);
    EXPECT_EQ(inject::Count(Api::Llseek), 1);
    FreeScannedRecord(reinterpret_cast<HGLOBAL>(result));

    inject::Reset();
    // The window ends with the header's line feed at byte 2047.
    TempFile fullWindow("P5" + std::string(2038, ' ') + "1 1 255\n\x01");
    result = Exports(FMT_PGM).GetFileData(fullWindow.OpenRead(), 0, 0, 0);
    ASSERT_TRUE(IsScanRecord(result));
    EXPECT_EQ(RecordField32(reinterpret_cast<HGLOBAL>(result), kDataOffsetAt[FMT_PGM]), 2048);
    EXPECT_EQ(inject::Count(Api::Lread), 1);
    EXPECT_EQ(inject::Count(Api::Llseek), 1);
    FreeScannedRecord(reinterpret_cast<HGLOBAL>(result));

    inject::Reset();
    TempFile longHeader(WidthBehindWindowFile());
    result = Exports(FMT_PBM).GetFileData(longHeader.OpenRead(), 0, 0, 0);
    ASSERT_TRUE(IsScanRecord(result));
    // Bytes 2048 to 2052: "2 2\n" and the first raster byte.
    EXPECT_EQ(inject::Count(Api::Lread), 1 + 1);
    EXPECT_EQ(inject::Count(Api::Llseek), 1 + 1);
    FreeScannedRecord(reinterpret_cast<HGLOBAL>(result));

    inject::Reset();
    TempFile longComment("P5\n#" + std::string(40000, 'c') + "\n1 1 255\n\x01");
    result = Exports(FMT_PGM).GetFileData(longComment.OpenRead(), 0, 0, 0);
    ASSERT_TRUE(IsScanRecord(result));
    // Bytes 2048 to 40013 in three blocks.
    EXPECT_EQ(inject::Count(Api::Lread), 1 + 3);
    EXPECT_EQ(inject::Count(Api::Llseek), 1 + 3);
    FreeScannedRecord(reinterpret_cast<HGLOBAL>(result));

    inject::Reset();
    TempFile offTheEnd("P5\n#" + std::string(3000, 'c'));
    EXPECT_EQ(Exports(FMT_PGM).GetFileData(offTheEnd.OpenRead(), 0, 0, 0), -1);
    ExpectOneReport(ERR_READ, UNIT_FILEDATA, 1);
    // Bytes 2048 to 3003 in one block, and none at 3004.
    EXPECT_EQ(inject::Count(Api::Lread), 1 + 2);
    EXPECT_EQ(inject::Count(Api::Llseek), 1 + 2);
}

}  // namespace
