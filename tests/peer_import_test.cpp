// Files written by netpbm import as netpbm itself decodes them. The files and
// their expected rows are made before the tests by
// tests/peer/make_import_peer_files.sh into the directory K32PNM_PEER_DIR names.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness/checks.h"
#include "harness/harness.h"
#include "harness/peer_path.h"
#include "harness/test_names.h"
#include "peer/decoded_rows.h"

namespace {

std::string PeerFile(const std::string& name) {
    return PeerPath(PeerDirectory("K32PNM_PEER_DIR"), name);
}

// The names in the directory's index; none when ctest has not made the files.
std::vector<std::string> PeerNames() {
    std::vector<std::string> names;
    if (PeerDirectory("K32PNM_PEER_DIR").empty()) return names;
    std::istringstream index(ReadWholeFile(PeerFile("index.txt")));
    std::string name;
    while (index >> name) names.push_back(name);
    return names;
}

class PeerImport : public BenchTest {
protected:
    void SetUp() override {
        BenchTest::SetUp();
        if (PeerDirectory("K32PNM_PEER_DIR").empty())
            GTEST_SKIP() << "K32PNM_PEER_DIR is not set; ctest makes the files first";
    }
};

TEST_F(PeerImport, FilesCoverAllSixVariants) {
    std::set<char> magics;
    for (const std::string& name : PeerNames()) {
        std::string file = ReadWholeFile(PeerFile(name + ".pnm"));
        if (file.size() >= 2) magics.insert(file[1]);
    }
    EXPECT_EQ(magics, (std::set<char>{'1', '2', '3', '4', '5', '6'}))
        << "the peer files cover all six variants";
}

class PeerImportFile : public PeerImport, public testing::WithParamInterface<std::string> {};

TEST_P(PeerImportFile, RowsAreNetpbmsDecoding) {
    const std::string& name = GetParam();
    std::string file = ReadWholeFile(PeerFile(name + ".pnm"));
    FormatId format;
    ASSERT_TRUE(FormatOfMagic(file, &format)) << "no PNM magic";
    ImportResult import = ImportBytes(format, file);
    ASSERT_TRUE(IsScanRecord(import.scan)) << "the scan refuses the file";
    EXPECT_EQ(import.read, 1) << "have " << import.read << ", want 1";
    ExpectNoReport();
    EXPECT_EQ(RowDifference(JoinedRows(import.rows), ReadWholeFile(PeerFile(name + ".rows")),
                            RowBytes(import.rows)),
              "");
    EXPECT_TRUE(inject::LiveAllocations().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, PeerImportFile, testing::ValuesIn(PeerNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return TestName(info.param);
                         });
// Without K32PNM_PEER_DIR there are no files, and no cases.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PeerImportFile);

}  // namespace
