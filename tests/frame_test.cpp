// The module's frame: format count, FormatInfo records, property display.
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "harness/checks.h"
#include "harness/harness.h"

namespace {

class FrameTest : public BenchTest {};

struct FormatText {
    FormatId id;
    uint16_t typeCode;
    const char* shortName;
    const char* longName;
    char textDigit;
    char binaryDigit;
};

const FormatText kTexts[] = {
    {FMT_PBM, 1, "PBM", "Portable Bitmap", '1', '4'},
    {FMT_PGM, 8, "PGM", "Portable Graymap", '2', '5'},
    {FMT_PPM, 32, "PPM", "Portable Pixelmap", '3', '6'},
};

std::vector<BYTE> ExpectedFormatInfo(const FormatText& text, bool versionPassed) {
    std::vector<BYTE> bytes(112, 0);
    bytes[0] = static_cast<BYTE>(text.typeCode);
    bytes[2] = versionPassed ? static_cast<BYTE>(text.typeCode) : 0;
    bytes[8] = 1;
    std::memcpy(&bytes[28], text.shortName, std::strlen(text.shortName));
    std::memcpy(&bytes[32], text.longName, std::strlen(text.longName));
    bytes[98] = 2;
    bytes[99] = 2;
    bytes[100] = 'P';
    bytes[101] = static_cast<BYTE>(text.textDigit);
    bytes[104] = 'P';
    bytes[105] = static_cast<BYTE>(text.binaryDigit);
    return bytes;
}

TEST_F(FrameTest, OffersThreeFormats) {
    EXPECT_EQ(Module().GetFileFmtNum(), 3);
    EXPECT_EQ(Module().GetFileFmtNum(), 3);
    ExpectNoReport();
}

// A format and one answer of the host's CheckFIOVersion.
struct VersionCase {
    FormatText text;
    int versionResult;
};

std::ostream& operator<<(std::ostream& out, const VersionCase& c) {
    return out << c.text.shortName << " with CheckFIOVersion " << c.versionResult;
}

std::vector<VersionCase> VersionCases() {
    std::vector<VersionCase> cases;
    for (const FormatText& text : kTexts) {
        for (int versionResult : {1, 0, 2, -1}) cases.push_back({text, versionResult});
    }
    return cases;
}

class FormatInfo : public BenchTest, public testing::WithParamInterface<VersionCase> {};

TEST_P(FormatInfo, IsExactForTheVersionAnswer) {
    const VersionCase& c = GetParam();
    HostDoubles_SetCheckVersionResult(c.versionResult);
    HGLOBAL info = Exports(c.text.id).GetFormatInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(RecordSize(info), 112u);
    EXPECT_EQ(LockCount(info), 0);
    EXPECT_EQ(RecordBytes(info), ExpectedFormatInfo(c.text, c.versionResult == 1));
    std::vector<HostCall> checks = HostCalls(HOST_CHECK_VERSION);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].args[0], reinterpret_cast<LONG_PTR>(Module().instance));
    ExpectNoReport();
    FreeHostRecord(info);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatInfo, testing::ValuesIn(VersionCases()),
                         [](const testing::TestParamInfo<VersionCase>& info) {
                             const int answer = info.param.versionResult;
                             return std::string(info.param.text.shortName) + "_version_" +
                                    (answer < 0 ? "minus_" : "") + std::to_string(answer < 0 ? -answer : answer);
                         });

TEST_F(FrameTest, EveryFormatInfoIsANewRecord) {
    HGLOBAL first = Exports(FMT_PGM).GetFormatInfo();
    HGLOBAL second = Exports(FMT_PGM).GetFormatInfo();
    EXPECT_NE(first, second);
    FreeHostRecord(first);
    FreeHostRecord(second);
}

// The new block cannot be allocated, or cannot be locked: null, one report,
// and no block left behind.
struct InfoFailureCase {
    FormatText text;
    Api api;  // GlobalAlloc or GlobalLock
};

std::ostream& operator<<(std::ostream& out, const InfoFailureCase& c) {
    return out << c.text.shortName << (c.api == Api::GlobalAlloc ? ", allocation fails" : ", lock fails");
}

std::vector<InfoFailureCase> InfoFailureCases() {
    std::vector<InfoFailureCase> cases;
    for (Api api : {Api::GlobalAlloc, Api::GlobalLock}) {
        for (const FormatText& text : kTexts) cases.push_back({text, api});
    }
    return cases;
}

class FormatInfoFailure : public BenchTest, public testing::WithParamInterface<InfoFailureCase> {};

TEST_P(FormatInfoFailure, GivesNullAndOneReport) {
    const InfoFailureCase& c = GetParam();
    inject::FailCall(c.api, 1);
    EXPECT_EQ(Exports(c.text.id).GetFormatInfo(), nullptr);
    ExpectOneReport(1004, 793, 10);
    EXPECT_TRUE(HostCalls(HOST_CHECK_VERSION).empty());
    EXPECT_EQ(inject::Count(Api::GlobalAlloc), 1);
    EXPECT_EQ(inject::Count(Api::GlobalFree), c.api == Api::GlobalLock ? 1 : 0);
    EXPECT_TRUE(inject::LiveAllocations().empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatInfoFailure, testing::ValuesIn(InfoFailureCases()),
                         [](const testing::TestParamInfo<InfoFailureCase>& info) {
                             return std::string(info.param.text.shortName) +
                                    (info.param.api == Api::GlobalAlloc ? "_allocation_fails"
                                                                        : "_lock_fails");
                         });

// The arguments the module passes over unread.
struct Junk {
    LONG_PTR first, fourth, fifth, sixth;
};

const Junk kJunk[] = {{0, 0, 0, 0}, {-1, 0x7FFFFFFF, 12345, -99}};

struct PropertyCase {
    FormatText text;
    int shown;  // kFioShowProperty's result
    size_t junk;
};

std::ostream& operator<<(std::ostream& out, const PropertyCase& c) {
    return out << c.text.shortName << " result " << c.shown << " junk " << c.junk;
}

std::vector<PropertyCase> PropertyCases() {
    std::vector<PropertyCase> cases;
    for (const FormatText& text : kTexts) {
        for (int shown : {0, 1, -7, 4711}) {
            for (size_t junk = 0; junk < std::size(kJunk); ++junk) cases.push_back({text, shown, junk});
        }
    }
    return cases;
}

class PropertyDisplay : public BenchTest, public testing::WithParamInterface<PropertyCase> {};

TEST_P(PropertyDisplay, GetsTheNameAndTheHostValue) {
    const PropertyCase& c = GetParam();
    const Junk& j = kJunk[c.junk];
    HostDoubles_SetShowPropertyResult(c.shown);
    LONG result =
        Exports(c.text.id).ShowDlgFileData(j.first, 0x1234, 0x5678ABCD, j.fourth, j.fifth, j.sixth);
    EXPECT_EQ(result, c.shown);
    std::vector<HostCall> calls = HostCalls(HOST_SHOW_PROPERTY);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], 0x1234);
    EXPECT_NE(calls[0].args[1], 0);
    EXPECT_EQ(calls[0].args[2], 0);
    EXPECT_EQ(calls[0].args[3], 0);
    EXPECT_EQ(calls[0].args[4], 0);
    BYTE want[64] = {};
    const int32_t hostValue = static_cast<int32_t>(0x5678ABCD);
    std::memcpy(want + 4, &hostValue, 4);
    std::memcpy(want + 8, c.text.longName, std::strlen(c.text.longName));
    EXPECT_EQ(std::memcmp(calls[0].property, want, sizeof want), 0);
    ExpectNoReport();
}

INSTANTIATE_TEST_SUITE_P(Formats, PropertyDisplay, testing::ValuesIn(PropertyCases()),
                         [](const testing::TestParamInfo<PropertyCase>& info) {
                             const int shown = info.param.shown;
                             return std::string(info.param.text.shortName) + "_result_" +
                                    (shown < 0 ? "minus_" : "") +
                                    std::to_string(shown < 0 ? -shown : shown) + "_junk_" +
                                    std::to_string(info.param.junk);
                         });

}  // namespace
