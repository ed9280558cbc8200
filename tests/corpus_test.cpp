// Real files kept as test data by other image libraries, each offered to the
// scan of the format its magic names and imported. expected/CLASSES.txt says
// what must happen to each; the expected rows are netpbm's decoding.
#include <sstream>
#include <string>

#include "harness/harness.h"
#include "host/report.h"
#include "peer/decoded_rows.h"

namespace {

std::string CorpusPath(const std::string& name) { return SourcePath("../shared/corpus/" + name); }

// The expected PBM rows come from netpbm, which has no padding bits: there
// they are always 1, white. Only the pixel bits are compared.
void ClearPadding(std::string& rows, size_t rowBytes, int32_t width) {
    if (rowBytes == 0 || width % 8 == 0) return;
    char pixels = static_cast<char>(0xFF << (8 - width % 8));
    for (size_t last = rowBytes - 1; last < rows.size(); last += rowBytes) rows[last] &= pixels;
}

class Corpus : public BenchTest {};

void ExpectOneReport(int code, int unit) {
    std::vector<Report> reports = Reports();
    ASSERT_EQ(reports.size(), 1u) << "have " << reports.size() << " reports, want 1";
    EXPECT_EQ(reports[0].code, code) << "have code " << reports[0].code << ", want " << code;
    EXPECT_EQ(reports[0].unit, unit) << "have unit " << reports[0].unit << ", want " << unit;
}

TEST_F(Corpus, EveryFileAsItsClassSays) {
    std::istringstream classes(ReadWholeFile(CorpusPath("expected/CLASSES.txt")));
    std::string name;
    std::string kind;
    int files = 0;
    while (classes >> name >> kind) {
        SCOPED_TRACE(name + " (" + kind + ")");
        ++files;
        std::string file = ReadWholeFile(CorpusPath(name));
        FormatId format;
        ASSERT_TRUE(FormatOfMagic(file, &format)) << "no PNM magic";
        HostDoubles_Reset();
        inject::Reset();
        ImportResult import = ImportBytes(format, file);
        bool scanned = import.scan != 0 && import.scan != -1;
        EXPECT_TRUE(inject::LiveAllocations().empty()) << "the import leaves a block behind";

        if (kind == "rows" || kind == "rows-crlf") {
            ASSERT_TRUE(scanned) << "the scan refuses the file";
            EXPECT_EQ(import.read, 1) << "have " << import.read << ", want 1";
            EXPECT_TRUE(Reports().empty());
            std::string want = ReadWholeFile(CorpusPath("expected/" + name + ".rows"));
            std::string have = JoinedRows(import.rows);
            size_t rowBytes = RowBytes(import.rows);
            if (format == FMT_PBM && !import.rows.empty()) {
                ClearPadding(have, rowBytes, import.rows[0].width);
                ClearPadding(want, rowBytes, import.rows[0].width);
            }
            EXPECT_EQ(RowDifference(have, want, rowBytes), "");
        } else if (kind == "read-error") {
            ASSERT_TRUE(scanned) << "the scan refuses the file";
            EXPECT_EQ(import.read, 0) << "have " << import.read << ", want 0";
            ExpectOneReport(ERR_READ, UNIT_READ);
        } else if (kind == "scan-format") {
            EXPECT_EQ(import.scan, 0) << "have " << import.scan << ", want 0";
            ExpectOneReport(ERR_FORMAT, UNIT_FILEDATA);
        } else {
            ASSERT_EQ(kind, "clean");
            bool failed = !scanned || import.read != 1;
            EXPECT_EQ(Reports().size(), failed ? 1u : 0u)
                << "scan " << import.scan << ", read " << import.read;
        }
    }
    EXPECT_GT(files, 0) << "no corpus at " << CorpusPath("expected/CLASSES.txt");
}

}  // namespace
