// The FileData record a successful scan hands the host, byte for byte.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "harness/checks.h"
#include "harness/harness.h"
#include "harness/record_offsets.h"

#ifndef _WIN32
#include <posix_hooks.h>
#endif

namespace {

using namespace offsets;

struct DisplayDpi {
    int x;
    int y;
};

// The native display is set to unequal resolutions, so that x and y cannot be
// mixed up; under Wine the display is what it is.
class ScanRecord : public BenchTest {
protected:
    void SetUp() override {
        BenchTest::SetUp();
#ifndef _WIN32
        SetPosixDisplayDpi(120, 72);
#endif
    }
    void TearDown() override {
#ifndef _WIN32
        SetPosixDisplayDpi(96, 96);
#endif
        BenchTest::TearDown();
    }

    static DisplayDpi Dpi() {
        HDC display = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
        DisplayDpi dpi{GetDeviceCaps(display, LOGPIXELSX), GetDeviceCaps(display, LOGPIXELSY)};
        DeleteDC(display);
        return dpi;
    }
};

void Put32(std::vector<BYTE>& record, uint32_t offset, int32_t value) {
    std::memcpy(&record[offset], &value, sizeof value);
}

void Put16(std::vector<BYTE>& record, uint32_t offset, uint16_t value) {
    std::memcpy(&record[offset], &value, sizeof value);
}

// What every scanned record holds, whatever the format.
std::vector<BYTE> CommonRecord(size_t size, DisplayDpi dpi) {
    std::vector<BYTE> record(size, 0);
    Put16(record, 560, 1);
    Put16(record, 562, 1);
    Put32(record, 572, 1);
    Put32(record, 600, dpi.x * 10000);
    Put32(record, 604, dpi.y * 10000);
    Put32(record, 692, -1);
    Put16(record, 734, 400);
    return record;
}

void PutSignature(std::vector<BYTE>& record, const char* signature) {
    std::memcpy(&record[730], signature, 4);
}

struct Scanned {
    HGLOBAL record;
    std::vector<BYTE> bytes;
    uint32_t palette;
};

Scanned Scan(FormatId format, const std::string& file) {
    TempFile temp(file);
    LONG_PTR result = Exports(format).GetFileData(temp.OpenRead(), 0, 0, 0);
    Scanned scanned{nullptr, std::vector<BYTE>(748, 0), 0};
    if (!IsScanRecord(result)) {
        ADD_FAILURE() << "the scan refuses the file";
        return scanned;
    }
    scanned.record = reinterpret_cast<HGLOBAL>(result);
    scanned.bytes = RecordBytes(scanned.record);
    std::memcpy(&scanned.palette, &scanned.bytes[kPaletteAt], sizeof scanned.palette);
    EXPECT_EQ(LockCount(scanned.record), 0);
    ExpectNoReport();
    return scanned;
}

void Release(const Scanned& scanned) {
    if (scanned.record != nullptr) FreeScannedRecord(scanned.record);
}

struct RecordCase {
    const char* name;
    FormatId format;
    std::string file;
    size_t size;
    const char* signature;
    bool palette;  // the record names a palette
    std::vector<std::pair<uint32_t, int32_t>> fields;  // 32-bit fields besides the common ones
};

std::ostream& operator<<(std::ostream& out, const RecordCase& c) { return out << c.name; }

const RecordCase kRecordCases[] = {
    {"PBM", FMT_PBM, std::string("P4\n8 2\n") + '\0' + '\xFF', 744, "PBMF", true,
     {{588, 1}, {592, 8}, {596, 2}, {608, 64}, {684, 8}, {736, 0}, {740, 7}}},
    {"PGM", FMT_PGM, "P2 3 2 15\n0 1 2 3 4 5\n", 748, "PGMF", true,
     {{588, 8}, {592, 3}, {596, 2}, {608, 8}, {684, 12}, {736, 1}, {740, 15}, {744, 10}}},
    {"PPM", FMT_PPM, "P6 1 1 255\n\x01\x02\x03", 748, "PPMF", false,
     {{588, 24}, {592, 1}, {596, 1}, {608, 2}, {684, 12}, {740, 255}, {744, 11}}},
};

class ScannedRecord : public ScanRecord, public testing::WithParamInterface<RecordCase> {};

TEST_P(ScannedRecord, IsExact) {
    const RecordCase& c = GetParam();
    Scanned scanned = Scan(c.format, c.file);
    std::vector<BYTE> want = CommonRecord(c.size, Dpi());
    for (const auto& [offset, value] : c.fields) Put32(want, offset, value);
    if (c.palette) {
        EXPECT_NE(scanned.palette, 0u);
        Put32(want, kPaletteAt, static_cast<int32_t>(scanned.palette));
    }
    PutSignature(want, c.signature);
    EXPECT_EQ(FirstDifference(scanned.bytes, want), "");
    Release(scanned);
}

INSTANTIATE_TEST_SUITE_P(Formats, ScannedRecord, testing::ValuesIn(kRecordCases),
                         [](const testing::TestParamInfo<RecordCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
