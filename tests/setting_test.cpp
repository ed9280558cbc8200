// The output-mode setting: what a stored value means when FileWrite adopts a
// foreign record, and what a store puts into the host's ini file.
#include <string>

#include "harness/harness.h"
#include "harness/format_names.h"
#include "write_support.h"

#ifndef _WIN32
#include "options/ascii_setting.h"
#endif

namespace {

constexpr uint32_t kForeignSignature = 0x464D5858;  // "XXMF"

struct ReadCase {
    const char* name;
    FormatId format;
    const char* ini;  // null: no file
    char wantDigit;   // of the magic written
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

const ReadCase kReadCases[] = {
    {"no file", FMT_PBM, nullptr, '4'},
    {"no section", FMT_PBM, "[K32_PGM]\r\nAsciiType=1\r\n", '4'},
    {"no key", FMT_PBM, "[K32_PBM]\r\nOther=1\r\n", '4'},
    {"value 1", FMT_PBM, "[K32_PBM]\r\nAsciiType=1\r\n", '1'},
    {"value 0", FMT_PBM, "[K32_PBM]\r\nAsciiType=0\r\n", '4'},
    {"value 2", FMT_PBM, "[K32_PBM]\r\nAsciiType=2\r\n", '4'},
    {"value minus 1", FMT_PBM, "[K32_PBM]\r\nAsciiType=-1\r\n", '4'},
    {"value abc", FMT_PBM, "[K32_PBM]\r\nAsciiType=abc\r\n", '4'},
    {"PGM reads its own section", FMT_PGM,
     "[K32_PBM]\r\nAsciiType=0\r\n[K32_PGM]\r\nAsciiType=1\r\n[K32_PPM]\r\nAsciiType=0\r\n", '2'},
    {"PPM reads its own section", FMT_PPM,
     "[K32_PBM]\r\nAsciiType=1\r\n[K32_PGM]\r\nAsciiType=1\r\n[K32_PPM]\r\nAsciiType=0\r\n", '6'},
    {"PPM, 1", FMT_PPM, "[K32_PPM]\r\nAsciiType=1\r\n", '3'},
};

class ForeignRecordSetting : public BenchTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ForeignRecordSetting, ChoosesTheVariantWritten) {
    const ReadCase& c = GetParam();
    TempFile ini = FileOrAbsent(c.ini);
    HostDoubles_SetIniPath(ini.path().c_str());
    HGLOBAL record = NewHostRecord(748);
    SetRecordField32(record, offsets::kSignatureAt, static_cast<int32_t>(kForeignSignature));
    write_support::ExportRun run = write_support::RunExport(c.format, record, {});
    EXPECT_EQ(run.result, 1);
    ASSERT_GE(run.file.size(), 2u);
    EXPECT_EQ(run.file[1], c.wantDigit) << "have P" << run.file[1] << ", want P" << c.wantDigit;
    bool text = c.wantDigit <= '3';
    EXPECT_EQ(RecordField32(record, offsets::kAsciiTypeAt), text ? 1 : 0);
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Settings, ForeignRecordSetting, testing::ValuesIn(kReadCases),
                         ByCaseName());

#ifndef _WIN32
// The store is reached directly here; in the real module only the dialog makes it.
struct StoreCase {
    const char* name;
    FormatId format;
    int choice;
    const char* before;  // null: no file
    const char* wantAfter;
};

std::ostream& operator<<(std::ostream& out, const StoreCase& c) { return out << c.name; }


const char kThreeSections[] =
    "[K32_PBM]\r\nAsciiType=1\r\n[K32_PGM]\r\nAsciiType=1\r\n[K32_PPM]\r\nAsciiType=1\r\n";

const StoreCase kStoreCases[] = {
    {"5 is stored as 1", FMT_PGM, 5, nullptr, "1"},
    {"minus 1 is stored as 1", FMT_PBM, -1, nullptr, "1"},
    {"0 is stored as 0", FMT_PPM, 0, nullptr, "0"},
    {"an existing value is replaced", FMT_PGM, 0, kThreeSections, "0"},
};

std::string StoredText(const char* section, const std::string& path) {
    char text[32];
    GetPrivateProfileStringA(section, "AsciiType", "(none)", text, sizeof text, path.c_str());
    return text;
}

class StoreSetting : public BenchTest, public testing::WithParamInterface<StoreCase> {};

TEST_P(StoreSetting, WritesOnlyItsOwnSection) {
    const StoreCase& c = GetParam();
    TempFile ini = FileOrAbsent(c.before);
    HostDoubles_SetIniPath(ini.path().c_str());
    std::string others[kFormatCount];
    for (int id = 0; id < kFormatCount; ++id) others[id] = StoredText(kIniSections[id], ini.path());

    StoreAsciiTypeSetting(Format(c.format), c.choice);

    for (int id = 0; id < kFormatCount; ++id) {
        std::string have = StoredText(kIniSections[id], ini.path());
        std::string want = id == c.format ? c.wantAfter : others[id];
        EXPECT_EQ(have, want) << kIniSections[id] << ": have \"" << have << "\", want \"" << want
                              << "\"";
    }
    std::vector<HostCall> lookups = HostCalls(HOST_GET_INI_NAME);
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].args[1], 260);
    int readBack = ReadAsciiTypeSetting(Format(c.format));
    int wantRead = std::string(c.wantAfter) == "1" ? 1 : 0;
    EXPECT_EQ(readBack, wantRead) << "have " << readBack << ", want " << wantRead;
}

INSTANTIATE_TEST_SUITE_P(Settings, StoreSetting, testing::ValuesIn(kStoreCases), ByCaseName());
#endif

}  // namespace
