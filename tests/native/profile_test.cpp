// The native layer's profile functions behave as Windows' do for the module's
// output-mode setting: what reads as which integer, and what a write changes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/harness.h"
#include "harness/test_names.h"

namespace {

constexpr int kFallback = 7;  // tells "missing" apart from a value that reads as 0

struct ReadCase {
    const char* name;
    const char* ini;  // null: no file
    UINT want;
};

const ReadCase kReadCases[] = {
    {"no file", nullptr, kFallback},
    {"no section", "[K32_PGM]\r\nAsciiType=1\r\n", kFallback},
    {"no key", "[K32_PBM]\r\nOther=1\r\n", kFallback},
    {"empty value", "[K32_PBM]\r\nAsciiType=\r\n", kFallback},
    {"key in a later section only", "[K32_PBM]\r\n[K32_PPM]\r\nAsciiType=1\r\n", kFallback},
    {"one", "[K32_PBM]\r\nAsciiType=1\r\n", 1},
    {"zero", "[K32_PBM]\r\nAsciiType=0\r\n", 0},
    {"two", "[K32_PBM]\r\nAsciiType=2\r\n", 2},
    {"minus one", "[K32_PBM]\r\nAsciiType=-1\r\n", static_cast<UINT>(-1)},
    {"not a number", "[K32_PBM]\r\nAsciiType=abc\r\n", 0},
    {"digits then text", "[K32_PBM]\r\nAsciiType=12abc\r\n", 12},
    {"names in other case, spaces, line feeds", "[k32_pbm]\n  asciitype = 1 \n", 1},
    {"last line without line end", "[K32_PBM]\r\nAsciiType=1", 1},
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, Integer) {
    const ReadCase& c = GetParam();
    TempFile ini = FileOrAbsent(c.ini);
    UINT have = GetPrivateProfileIntA("K32_PBM", "AsciiType", kFallback, ini.path().c_str());
    EXPECT_EQ(have, c.want) << "have " << have << ", want " << c.want;
}

INSTANTIATE_TEST_SUITE_P(Files, ProfileRead, testing::ValuesIn(kReadCases), ByCaseName());

struct WriteCase {
    const char* name;
    const char* before;  // null: no file
    const char* value;
    const char* wantAfter;
};

const WriteCase kWriteCases[] = {
    {"creates the file", nullptr, "1", "[K32_PGM]\r\nAsciiType=1\r\n"},
    {"replaces the value, keeps the other sections",
     "[K32_PBM]\r\nAsciiType=1\r\n"
     "[K32_PGM]\r\nAsciiType=0\r\nOther=x\r\n"
     "[K32_PPM]\r\nAsciiType=1\r\n",
     "1",
     "[K32_PBM]\r\nAsciiType=1\r\n"
     "[K32_PGM]\r\nAsciiType=1\r\nOther=x\r\n"
     "[K32_PPM]\r\nAsciiType=1\r\n"},
    {"matches names in other case, keeps the line end", "[k32_pgm]\nasciitype=1\n", "0",
     "[k32_pgm]\nasciitype=0\n"},
    {"adds the key after the section's last entry",
     "[K32_PGM]\r\nOther=x\r\n\r\n[K32_PPM]\r\nAsciiType=1\r\n", "0",
     "[K32_PGM]\r\nOther=x\r\nAsciiType=0\r\n\r\n[K32_PPM]\r\nAsciiType=1\r\n"},
    {"adds the section at the end", "[K32_PBM]\r\nAsciiType=1", "1",
     "[K32_PBM]\r\nAsciiType=1\r\n[K32_PGM]\r\nAsciiType=1\r\n"},
};

std::ostream& operator<<(std::ostream& out, const WriteCase& c) { return out << c.name; }

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, String) {
    const WriteCase& c = GetParam();
    TempFile ini = FileOrAbsent(c.before);
    BOOL written = WritePrivateProfileStringA("K32_PGM", "AsciiType", c.value, ini.path().c_str());
    EXPECT_NE(written, FALSE);
    std::string have = ini.Bytes();
    EXPECT_EQ(have, c.wantAfter) << "have \"" << have << "\", want \"" << c.wantAfter << "\"";
}

INSTANTIATE_TEST_SUITE_P(Files, ProfileWrite, testing::ValuesIn(kWriteCases), ByCaseName());

}  // namespace
