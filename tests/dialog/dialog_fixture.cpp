#include "dialog/dialog_fixture.h"

#include <cstring>

#include "harness/checks.h"
#include "harness/format_names.h"
#include "harness/record_offsets.h"

namespace {

void Write16(BYTE* data, size_t offset, uint16_t value) { std::memcpy(data + offset, &value, 2); }
void Write32(BYTE* data, size_t offset, uint32_t value) { std::memcpy(data + offset, &value, 4); }

}  // namespace

HGLOBAL OwnRecord(FormatId id, int32_t asciiType) {
    HGLOBAL record = NewHostRecord(offsets::kRecordSize[id]);
    BYTE* data = static_cast<BYTE*>(GlobalLock(record));
    Write32(data, offsets::kPrivateSizeAt, static_cast<uint32_t>(offsets::kPrivateSize[id]));
    Write32(data, offsets::kSignatureAt, offsets::kSignature[id]);
    Write16(data, offsets::kPrivateVersionAt, offsets::kPrivateVersion);
    Write32(data, offsets::kAsciiTypeAt, static_cast<uint32_t>(asciiType));
    GlobalUnlock(record);
    return record;
}

HGLOBAL ForeignRecord(FormatId id, size_t size) {
    HGLOBAL record = NewHostRecord(size);
    BYTE* data = static_cast<BYTE*>(GlobalLock(record));
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<BYTE>(i * 7 + 3);
    std::memcpy(data + offsets::kSignatureAt, id == FMT_PBM ? "PGMF" : "PBMF", 4);
    Write32(data, offsets::kAsciiTypeAt, 1);
    GlobalUnlock(record);
    return record;
}

void DialogTest::SetUp() {
    BenchTest::SetUp();
    ini_ = std::make_unique<TempFile>();
    HostDoubles_SetIniPath(ini_->path().c_str());
    // A directory that is neither the module's nor where the test started.
    startDirectory_ = TempDirectory();
    SetCurrentDirectoryA(startDirectory_.c_str());
}

void DialogTest::TearDown() {
    SetCurrentDirectoryA(ProgramDirectory().c_str());
    ini_.reset();
    BenchTest::TearDown();
}

void DialogTest::WriteIni(const std::string& text) {
    // Drops what the profile functions may hold of the file in memory.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini_->path().c_str());
    WriteWholeFile(ini_->path(), text);
}

std::string DialogTest::Stored(FormatId id) const {
    char value[64] = {};
    GetPrivateProfileStringA(kIniSections[id], "AsciiType", kNoValue, value, sizeof value,
                             ini_->path().c_str());
    return value;
}

void DialogTest::Store(FormatId id, const char* value) {
    WritePrivateProfileStringA(kIniSections[id], "AsciiType", value, ini_->path().c_str());
}

void DialogTest::ExpectCleanSession(const SessionOutcome& outcome, HGLOBAL record) {
    EXPECT_TRUE(outcome.problems.empty()) << Describe(outcome.problems);
    EXPECT_EQ(LockCount(record), 0) << "lock count";
    ExpectNoReport();
}

std::string Describe(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems) text += problem + "; ";
    return text;
}
