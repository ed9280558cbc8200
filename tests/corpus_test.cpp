// Real files kept as test data by other image libraries, each offered to the
// scan of the format its magic names and imported. expected/CLASSES.txt says
// what must happen to each; the expected rows are netpbm's decoding.
#include <sstream>
#include <string>
#include <vector>

#include "harness/checks.h"
#include "harness/harness.h"
#include "harness/test_names.h"
#include "hostapi/report.h"
#include "peer/decoded_rows.h"

namespace {

std::string CorpusPath(const std::string& name) { return SourcePath("tests/corpus/" + name); }

// The expected PBM rows come from netpbm, which has no padding bits: there
// they are always 1, white. Only the pixel bits are compared.
void ClearPadding(std::string& rows, size_t rowBytes, int32_t width) {
    if (rowBytes == 0 || width % 8 == 0) return;
    char pixels = static_cast<char>(0xFF << (8 - width % 8));
    for (size_t last = rowBytes - 1; last < rows.size(); last += rowBytes) rows[last] &= pixels;
}

struct CorpusFile {
    std::string name;
    std::string kind;  // rows, rows-crlf, read-error, scan-format or clean
};

std::ostream& operator<<(std::ostream& out, const CorpusFile& c) {
    return out << c.name << " (" << c.kind << ")";
}

std::vector<CorpusFile> CorpusFiles() {
    std::istringstream classes(ReadWholeFile(CorpusPath("expected/CLASSES.txt")));
    std::vector<CorpusFile> files;
    CorpusFile file;
    while (classes >> file.name >> file.kind) files.push_back(file);
    return files;
}

class Corpus : public BenchTest {};

TEST_F(Corpus, IsThere) {
    EXPECT_FALSE(CorpusFiles().empty()) << "no corpus at " << CorpusPath("expected/CLASSES.txt");
}

class CorpusFileTest : public BenchTest, public testing::WithParamInterface<CorpusFile> {};

TEST_P(CorpusFileTest, IsAsItsClassSays) {
    const CorpusFile& c = GetParam();
    std::string file = ReadWholeFile(CorpusPath(c.name));
    FormatId format;
    ASSERT_TRUE(FormatOfMagic(file, &format)) << "no PNM magic";
    ImportResult import = ImportBytes(format, file);
    bool scanned = IsScanRecord(import.scan);
    EXPECT_TRUE(inject::LiveAllocations().empty()) << "the import leaves a block behind";

    if (c.kind == "rows" || c.kind == "rows-crlf") {
        ASSERT_TRUE(scanned) << "the scan refuses the file";
        EXPECT_EQ(import.read, 1) << "have " << import.read << ", want 1";
        ExpectNoReport();
        std::string want = ReadWholeFile(CorpusPath("expected/" + c.name + ".rows"));
        std::string have = JoinedRows(import.rows);
        size_t rowBytes = RowBytes(import.rows);
        if (format == FMT_PBM && !import.rows.empty()) {
            ClearPadding(have, rowBytes, import.rows[0].width);
            ClearPadding(want, rowBytes, import.rows[0].width);
        }
        EXPECT_EQ(RowDifference(have, want, rowBytes), "");
    } else if (c.kind == "read-error") {
        ASSERT_TRUE(scanned) << "the scan refuses the file";
        EXPECT_EQ(import.read, 0) << "have " << import.read << ", want 0";
        ExpectOneReport(ERR_READ, UNIT_READ, 2);
    } else if (c.kind == "scan-format") {
        EXPECT_EQ(import.scan, 0) << "have " << import.scan << ", want 0";
        ExpectOneReport(ERR_FORMAT, UNIT_FILEDATA, 1);
    } else {
        ASSERT_EQ(c.kind, "clean");
        bool failed = !scanned || import.read != 1;
        EXPECT_EQ(Reports().size(), failed ? 1u : 0u)
            << "scan " << import.scan << ", read " << import.read;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusFileTest, testing::ValuesIn(CorpusFiles()), ByCaseName());

}  // namespace
