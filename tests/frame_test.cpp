// The module's frame: format count, FormatInfo records, property display.
#include <cstring>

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
    EXPECT_TRUE(HostCalls(HOST_SET_ERR_INFO).empty());
}

TEST_F(FrameTest, FormatInfoIsExactForEveryVersionAnswer) {
    for (const FormatText& text : kTexts) {
        for (int versionResult : {1, 0, 2, -1}) {
            SCOPED_TRACE(std::string(text.shortName) + " with CheckFIOVersion " +
                         std::to_string(versionResult));
            HostDoubles_Reset();
            HostDoubles_SetCheckVersionResult(versionResult);
            HGLOBAL info = Exports(text.id).GetFormatInfo();
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(RecordSize(info), 112u);
            EXPECT_EQ(LockCount(info), 0);
            EXPECT_EQ(RecordBytes(info), ExpectedFormatInfo(text, versionResult == 1));
            std::vector<HostCall> checks = HostCalls(HOST_CHECK_VERSION);
            ASSERT_EQ(checks.size(), 1u);
            EXPECT_EQ(checks[0].args[0], reinterpret_cast<LONG_PTR>(Module().instance));
            EXPECT_TRUE(Reports().empty());
            FreeHostRecord(info);
        }
    }
}

TEST_F(FrameTest, EveryFormatInfoIsANewRecord) {
    HGLOBAL first = Exports(FMT_PGM).GetFormatInfo();
    HGLOBAL second = Exports(FMT_PGM).GetFormatInfo();
    EXPECT_NE(first, second);
    FreeHostRecord(first);
    FreeHostRecord(second);
}

// The new block cannot be allocated, or cannot be locked: null, one report,
// and no block left behind.
TEST_F(FrameTest, FormatInfoAllocationFailureGivesNullAndOneReport) {
    for (Api api : {Api::GlobalAlloc, Api::GlobalLock}) {
        for (const FormatText& text : kTexts) {
            SCOPED_TRACE(std::string(text.shortName) +
                         (api == Api::GlobalAlloc ? ", allocation fails" : ", lock fails"));
            HostDoubles_Reset();
            inject::Reset();
            inject::FailCall(api, 1);
            EXPECT_EQ(Exports(text.id).GetFormatInfo(), nullptr);
            std::vector<Report> reports = Reports();
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].reserved1, 0);
            EXPECT_EQ(reports[0].code, 1004);
            EXPECT_EQ(reports[0].reserved2, 0);
            EXPECT_EQ(reports[0].unit, 793);
            EXPECT_EQ(reports[0].group, 10);
            EXPECT_GT(reports[0].line, 0);
            EXPECT_TRUE(HostCalls(HOST_CHECK_VERSION).empty());
            EXPECT_EQ(inject::Count(Api::GlobalAlloc), 1);
            EXPECT_EQ(inject::Count(Api::GlobalFree), api == Api::GlobalLock ? 1 : 0);
            EXPECT_TRUE(inject::LiveAllocations().empty());
        }
    }
}

TEST_F(FrameTest, PropertyDisplayGetsTheNameAndTheHostValue) {
    struct Junk {
        LONG_PTR first, fourth, fifth, sixth;
    };
    const Junk junk[] = {{0, 0, 0, 0}, {-1, 0x7FFFFFFF, 12345, -99}};
    for (const FormatText& text : kTexts) {
        for (int shown : {0, 1, -7, 4711}) {
            for (const Junk& j : junk) {
                SCOPED_TRACE(std::string(text.shortName) + " result " + std::to_string(shown));
                HostDoubles_Reset();
                HostDoubles_SetShowPropertyResult(shown);
                LONG result = Exports(text.id).ShowDlgFileData(j.first, 0x1234, 0x5678ABCD,
                                                               j.fourth, j.fifth, j.sixth);
                EXPECT_EQ(result, shown);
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
                std::memcpy(want + 8, text.longName, std::strlen(text.longName));
                EXPECT_EQ(std::memcmp(calls[0].property, want, sizeof want), 0);
                EXPECT_TRUE(Reports().empty());
            }
        }
    }
}

}  // namespace
