// Files written by netpbm import as netpbm itself decodes them. The files and
// their expected rows are made before the tests by
// tests/peer/make_import_peer_files.sh into the directory K32PNM_PEER_DIR names.
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "harness/harness.h"
#include "peer/decoded_rows.h"

namespace {

// Under Wine the Unix directory is reached through drive Z:.
std::string PeerPath(const std::string& name) {
    const char* directory = std::getenv("K32PNM_PEER_DIR");
    std::string path = std::string(directory != nullptr ? directory : "") + "/" + name;
#ifdef _WIN32
    if (path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
#endif
    return path;
}

class PeerImport : public BenchTest {};

TEST_F(PeerImport, RowsAreNetpbmsDecoding) {
    const char* directory = std::getenv("K32PNM_PEER_DIR");
    if (directory == nullptr || *directory == '\0')
        GTEST_SKIP() << "K32PNM_PEER_DIR is not set; ctest makes the files first";
    std::istringstream index(ReadWholeFile(PeerPath("index.txt")));
    std::set<char> magics;
    std::string name;
    while (index >> name) {
        SCOPED_TRACE(name);
        std::string file = ReadWholeFile(PeerPath(name + ".pnm"));
        FormatId format;
        ASSERT_TRUE(FormatOfMagic(file, &format)) << "no PNM magic";
        magics.insert(file[1]);
        HostDoubles_Reset();
        inject::Reset();
        ImportResult import = ImportBytes(format, file);
        ASSERT_TRUE(import.scan != 0 && import.scan != -1) << "the scan refuses the file";
        EXPECT_EQ(import.read, 1) << "have " << import.read << ", want 1";
        EXPECT_TRUE(Reports().empty());
        EXPECT_EQ(RowDifference(JoinedRows(import.rows), ReadWholeFile(PeerPath(name + ".rows")),
                                RowBytes(import.rows)),
                  "");
        EXPECT_TRUE(inject::LiveAllocations().empty());
    }
    EXPECT_EQ(magics, (std::set<char>{'1', '2', '3', '4', '5', '6'}))
        << "the peer files cover all six variants";
}

}  // namespace
