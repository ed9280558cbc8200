// What leaving the dialog writes: OK puts the choice into the record (adopting
// a foreign one) and into the setting; Cancel, Esc and Alt+F4 write nothing.
#include <cstring>

#include "dialog/dialog_fixture.h"
#include "harness/format_names.h"
#include "harness/record_offsets.h"
#include "resource_ids.h"

namespace {

class ConfirmTest : public DialogTest {};

enum class Leave { OkButton, EnterKey, CancelButton, EscKey, AltF4 };

struct ConfirmCase {
    const char* name;
    FormatId id;
    bool own;
    size_t size;           // foreign record's size; own records have the scan's
    int32_t asciiType;     // own record's field
    const char* stored;    // AsciiType before, or nullptr
    std::vector<int> clicks;
    Leave leave;
    LONG wantResult;
    size_t wantSize;
    int32_t wantAsciiType;
    const char* wantStored;
};

const ConfirmCase kConfirmCases[] = {
    {"own PBM 0, OK", FMT_PBM, true, 0, 0, nullptr, {}, Leave::OkButton, 1, 744, 0, "0"},
    {"own PGM 7, OK keeps 7", FMT_PGM, true, 0, 7, nullptr, {}, Leave::OkButton, 1, 748, 7, "1"},
    {"own PPM 0, ASCII, OK", FMT_PPM, true, 0, 0, "0", {IDC_ASCII}, Leave::OkButton, 1, 748, 1, "1"},
    {"own PBM 1, Binär, Enter", FMT_PBM, true, 0, 1, "1", {IDC_BINARY}, Leave::EnterKey, 1, 744, 0, "0"},
    {"own PGM 0, ASCII, Binär, OK", FMT_PGM, true, 0, 0, nullptr, {IDC_ASCII, IDC_BINARY},
     Leave::OkButton, 1, 748, 0, "0"},
    {"own PGM 0, ASCII, Cancel", FMT_PGM, true, 0, 0, "0", {IDC_ASCII}, Leave::CancelButton, 0, 748, 0, "0"},
    {"own PPM 1, Binär, Esc", FMT_PPM, true, 0, 1, nullptr, {IDC_BINARY}, Leave::EscKey, 0, 748, 1, kNoValue},
    {"own PBM 0, ASCII, Alt+F4", FMT_PBM, true, 0, 0, nullptr, {IDC_ASCII}, Leave::AltF4, 0, 744, 0, kNoValue},
    {"foreign 748 to PBM, OK", FMT_PBM, false, 748, 0, nullptr, {}, Leave::OkButton, 1, 754, 0, "0"},
    {"foreign 744 to PGM, ASCII, OK", FMT_PGM, false, 744, 0, nullptr, {IDC_ASCII}, Leave::OkButton, 1, 758, 1, "1"},
    {"foreign 748 to PPM, stored 1, OK", FMT_PPM, false, 748, 0, "1", {}, Leave::OkButton, 1, 758, 1, "1"},
    {"foreign 800 to PBM shrinks, OK", FMT_PBM, false, 800, 0, nullptr, {}, Leave::OkButton, 1, 754, 0, "0"},
    {"foreign 900 to PPM shrinks, ASCII, Enter", FMT_PPM, false, 900, 0, nullptr, {IDC_ASCII},
     Leave::EnterKey, 1, 758, 1, "1"},
    {"foreign 758 to PGM stays 758, OK", FMT_PGM, false, 758, 0, "0", {}, Leave::OkButton, 1, 758, 0, "0"},
    {"foreign to PGM, ASCII, Cancel", FMT_PGM, false, 744, 0, nullptr, {IDC_ASCII},
     Leave::CancelButton, 0, 744, 0, kNoValue},
    {"foreign to PPM, stored 1, Binär, Esc", FMT_PPM, false, 800, 0, "1", {IDC_BINARY}, Leave::EscKey,
     0, 800, 0, "1"},
};

void LeaveDialog(DialogUser& user, Leave leave) {
    switch (leave) {
    case Leave::OkButton: user.Click(IDC_OK); break;
    case Leave::EnterKey: user.Press(VK_RETURN); break;
    case Leave::CancelButton: user.Click(IDC_CANCEL); break;
    case Leave::EscKey: user.Press(VK_ESCAPE); break;
    case Leave::AltF4: user.Press(VK_F4, VK_MENU); break;
    }
}

std::string CheckedButtons(DialogUser& user) {
    std::string checked;
    if (user.Checked(IDC_BINARY)) checked += "Binär";
    if (user.Checked(IDC_ASCII)) checked += checked.empty() ? "ASCII" : " and ASCII";
    return checked.empty() ? "none" : checked;
}

// The record as it must be after the dialog: the old bytes, cut or zero-filled
// to the new size, and the fields the dialog writes.
std::vector<BYTE> WantRecord(const ConfirmCase& c, const std::vector<BYTE>& before) {
    if (c.wantResult != 1) return before;
    std::vector<BYTE> want = before;
    want.resize(c.wantSize, 0);
    if (!c.own) {
        const uint32_t signature = offsets::kSignature[c.id];
        std::memcpy(&want[offsets::kPrivateSizeAt], &offsets::kPrivateSize[c.id], 4);
        std::memcpy(&want[offsets::kSignatureAt], &signature, 4);
        std::memcpy(&want[offsets::kPrivateVersionAt], &offsets::kPrivateVersion, 2);
    }
    std::memcpy(&want[offsets::kAsciiTypeAt], &c.wantAsciiType, 4);
    return want;
}

std::ostream& operator<<(std::ostream& out, const ConfirmCase& c) { return out << c.name; }

class Confirm : public ConfirmTest, public testing::WithParamInterface<ConfirmCase> {};

TEST_P(Confirm, WritesTheChoiceOnlyWhenConfirmed) {
    const ConfirmCase& c = GetParam();
    WriteIni("");
    if (c.stored != nullptr) Store(c.id, c.stored);
    HGLOBAL record = c.own ? OwnRecord(c.id, c.asciiType) : ForeignRecord(c.id, c.size);
    const std::vector<BYTE> before = RecordBytes(record);
    // Which buttons are checked after each click: exactly the one clicked.
    std::vector<std::string> checked;
    std::vector<std::string> wantChecked;
    SessionOutcome outcome = RunSaveOptions(c.id, record, [&](DialogUser& user) {
        for (int control : c.clicks) {
            user.Click(control);
            checked.push_back(CheckedButtons(user));
        }
        LeaveDialog(user, c.leave);
    });
    for (int control : c.clicks) wantChecked.push_back(control == IDC_ASCII ? "ASCII" : "Binär");
    ExpectCleanSession(outcome, record);
    EXPECT_EQ(checked, wantChecked);
    EXPECT_EQ(outcome.result, c.wantResult);
    // The host's handle stays valid and shows the new size.
    EXPECT_EQ(RecordSize(record), c.wantSize);
    EXPECT_EQ(RecordBytes(record), WantRecord(c, before));
    EXPECT_EQ(Stored(c.id), c.wantStored);
    for (FormatId other : {FMT_PBM, FMT_PGM, FMT_PPM}) {
        if (other != c.id) {
            EXPECT_EQ(Stored(other), kNoValue) << "touched " << kIniSections[other];
        }
    }
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Cases, Confirm, testing::ValuesIn(kConfirmCases), ByCaseName());

// A record short of the format's whole record (744 PBM, 748 PGM and PPM) is
// foreign whatever its signature says: the dialog starts from the setting and
// OK adopts the record by growing it.
struct ShortCase {
    FormatId id;
    size_t size;
};

const ShortCase kShortCases[] = {{FMT_PBM, 743}, {FMT_PGM, 736}, {FMT_PPM, 16}};

std::ostream& operator<<(std::ostream& out, const ShortCase& c) { return out << DialogTitle(c.id) << ", " << c.size << " bytes"; }

class ShortRecord : public ConfirmTest, public testing::WithParamInterface<ShortCase> {};

TEST_P(ShortRecord, IsForeign) {
    const ShortCase& c = GetParam();
    WriteIni("");
    Store(c.id, "1");
    HGLOBAL record = NewHostRecord(c.size);
    BYTE* data = static_cast<BYTE*>(GlobalLock(record));
    for (size_t i = 0; i < c.size; ++i) data[i] = static_cast<BYTE>(i * 11 + 1);
    for (size_t i = 0; i < 4 && offsets::kSignatureAt + i < c.size; ++i)
        data[offsets::kSignatureAt + i] = static_cast<BYTE>(offsets::kSignature[c.id] >> (8 * i));
    GlobalUnlock(record);
    const std::vector<BYTE> before = RecordBytes(record);
    std::string checked;
    SessionOutcome outcome = RunSaveOptions(c.id, record, [&](DialogUser& user) {
        checked = CheckedButtons(user);
        user.Click(IDC_OK);
    });
    ExpectCleanSession(outcome, record);
    EXPECT_EQ(checked, "ASCII") << "the setting's choice";
    EXPECT_EQ(outcome.result, 1);
    const size_t wantSize = offsets::kDialogRecordSize[c.id];
    ConfirmCase adopted{"", c.id, false, c.size, 0, "1", {}, Leave::OkButton, 1, wantSize, 1, "1"};
    EXPECT_EQ(RecordSize(record), wantSize);
    EXPECT_EQ(RecordBytes(record), WantRecord(adopted, before));
    EXPECT_EQ(Stored(c.id), "1");
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Formats, ShortRecord, testing::ValuesIn(kShortCases),
                         [](const testing::TestParamInfo<ShortCase>& info) {
                             return std::string(kFormatNames[info.param.id]) + "_" +
                                    std::to_string(info.param.size) + "_bytes";
                         });

// A record adopted by the dialog is the format's own: FileWrite neither resizes
// it again nor asks the setting, but writes the variant chosen in the dialog.
struct AdoptCase {
    FormatId id;
    int click;
    const char* wantMagic;
    size_t wantSize;
};

const AdoptCase kAdoptCases[] = {
    {FMT_PBM, IDC_ASCII, "P1\n", 754},
    {FMT_PGM, IDC_BINARY, "P5\n", 758},
    {FMT_PPM, IDC_ASCII, "P3\n", 758},
};

std::ostream& operator<<(std::ostream& out, const AdoptCase& c) { return out << DialogTitle(c.id); }

class AdoptedRecord : public ConfirmTest, public testing::WithParamInterface<AdoptCase> {};

TEST_P(AdoptedRecord, IsTakenByFileWriteAsItsOwn) {
    const AdoptCase& c = GetParam();
    WriteIni("");
    HGLOBAL record = ForeignRecord(c.id, 748);
    SetRecordField32(record, offsets::kWidthAt, 2);
    SetRecordField32(record, offsets::kHeightAt, 1);
    SessionOutcome outcome = RunSaveOptions(c.id, record, [&](DialogUser& user) {
        user.Click(c.click);
        user.Click(IDC_OK);
    });
    ExpectCleanSession(outcome, record);
    ASSERT_EQ(outcome.result, 1);
    // The setting now says the opposite; an own record does not ask it.
    Store(c.id, c.click == IDC_ASCII ? "0" : "1");

    TempFile file;
    RowSupplier supplier;
    supplier.rows = {std::vector<BYTE>(6, 0x40)};
    EXPECT_EQ(ExportRows(c.id, file.OpenReadWrite(), record, supplier), 1);
    file.Close();
    EXPECT_EQ(file.Bytes().substr(0, 3), c.wantMagic);
    EXPECT_EQ(RecordSize(record), c.wantSize);
    EXPECT_EQ(LockCount(record), 0);
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Formats, AdoptedRecord, testing::ValuesIn(kAdoptCases),
                         [](const testing::TestParamInfo<AdoptCase>& info) {
                             return std::string(kFormatNames[info.param.id]);
                         });

}  // namespace
