// The ways the dialog answers 0 besides Cancel: the record cannot be locked,
// the dialog cannot be shown, the resize of a foreign record fails. None of
// them is reported, and each leaves the record, the setting and the current
// directory as they were.
#include "dialog/dialog_fixture.h"
#include "harness/win32/import_table.h"
#include "resource_ids.h"

namespace {

// A class of its own only because TEST_P needs the format id as its parameter; the setup is the
// fixture's.
class UnlockableRecord : public DialogTest, public testing::WithParamInterface<FormatId> {};

TEST_P(UnlockableRecord, ShowsNoDialog) {
    const FormatId id = GetParam();
    HGLOBAL record = ForeignRecord(id, 748);
    // The bytes are copied before the failure is armed, so they show the record as the host handed
    // it over.
    const std::vector<BYTE> before = RecordBytes(record);
    inject::FailCall(Api::GlobalLock, 1);
    // No user script is passed, because the session has to end before there is a dialog to click
    // in.
    SessionOutcome outcome = RunSaveOptions(id, record, nullptr);
    ExpectCleanSession(outcome, record);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(RecordBytes(record), before);
    // An unlock without a matching lock would disturb a lock count that belongs to the host, so
    // even one call fails the test.
    EXPECT_EQ(inject::Count(Api::GlobalUnlock), 0) << "unlocked a record it did not lock";
    EXPECT_EQ(Stored(id), kNoValue);
    EXPECT_EQ(CurrentDirectory(), startDirectory_);
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Formats, UnlockableRecord, testing::Values(FMT_PBM, FMT_PGM, FMT_PPM),
                         [](const testing::TestParamInfo<FormatId>& info) {
                             // The format id indexes kFormatNames directly. The result becomes
                             // part of the test name, where GoogleTest accepts letters and digits
                             // but no spaces.
                             return std::string(kFormatNames[info.param]);
                         });

// Stands in for DialogBoxParamA: it opens nothing, notes its arguments and answers what the test
// has put in result. Everything is static because the import slot holds a bare function address,
// with no object to go with it. The values therefore outlive a case: each test sets calls and
// result before the module runs, and one call overwrites all the rest.
struct DialogBoxFake {
    static INT_PTR result;
    static int calls;
    static HINSTANCE instance;
    static LPCSTR templateName;
    static HWND owner;
    static LPARAM param;
    static bool procGiven;
    static std::string directory;
    // Signature and calling convention have to match DialogBoxParamA exactly, since the module
    // calls this through its import slot and no compiler checks the cast.
    static INT_PTR WINAPI DialogBoxParam(HINSTANCE instance_, LPCSTR template_, HWND owner_,
                                         DLGPROC proc, LPARAM param_) {
        ++calls;
        instance = instance_;
        templateName = template_;
        owner = owner_;
        param = param_;
        procGiven = proc != nullptr;
        // Taken during the call, as the directory in force while the dialog would be open differs
        // from the one expected after the export returns.
        directory = CurrentDirectory();
        return result;
    }
};
INT_PTR DialogBoxFake::result;
int DialogBoxFake::calls;
HINSTANCE DialogBoxFake::instance;
LPCSTR DialogBoxFake::templateName;
HWND DialogBoxFake::owner;
LPARAM DialogBoxFake::param;
bool DialogBoxFake::procGiven;
std::string DialogBoxFake::directory;

struct NotShownCase {
    const char* name;
    FormatId id;
    bool own;
    // Windows reports a dialog that could not be created as -1, or as 0 for an invalid owner, so
    // both values appear in the table.
    INT_PTR dialogResult;  // what DialogBoxParamA answers
    int wantTemplate;
};

std::ostream& operator<<(std::ostream& out, const NotShownCase& c) { return out << c.name; }

const NotShownCase kNotShownCases[] = {
    {"PBM own, DialogBoxParamA -1", FMT_PBM, true, -1, 111},
    {"PGM foreign, DialogBoxParamA 0", FMT_PGM, false, 0, 112},
    {"PPM foreign, DialogBoxParamA -1", FMT_PPM, false, -1, 113},
};

class DialogNotShown : public DialogTest, public testing::WithParamInterface<NotShownCase> {};

TEST_P(DialogNotShown, CountsAsCancel) {
    const NotShownCase& c = GetParam();
    // The override lasts until the end of the test body, and its destructor restores the import
    // even when an assertion returns early.
    ImportOverride fake("DialogBoxParamA", reinterpret_cast<void*>(DialogBoxFake::DialogBoxParam));
    ASSERT_TRUE(fake.found()) << "K32PNM.fio does not import DialogBoxParamA";
    DialogBoxFake::calls = 0;
    DialogBoxFake::result = c.dialogResult;
    HGLOBAL record = c.own ? OwnRecord(c.id, 1) : ForeignRecord(c.id, 748);
    const std::vector<BYTE> before = RecordBytes(record);
    // The fake only stores this handle and the test only compares it, so the number needs no
    // window behind it.
    HWND owner = reinterpret_cast<HWND>(0x1234);
    // The export is called directly instead of through RunSaveOptions, because no dialog will
    // appear for a simulated user to work in.
    EXPECT_EQ(Exports(c.id).ShowDlgSaveOption(0x55, owner, record, 0x66, 0x77), 0);
    EXPECT_EQ(DialogBoxFake::calls, 1);
    EXPECT_EQ(DialogBoxFake::instance, Module().instance);
    // The template is named by an integer id carried in the pointer, so it is compared as a number
    // and must not be read as a string.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(DialogBoxFake::templateName),
              static_cast<UINT_PTR>(c.wantTemplate));
    EXPECT_EQ(DialogBoxFake::owner, owner);
    EXPECT_EQ(DialogBoxFake::param, 0);
    EXPECT_TRUE(DialogBoxFake::procGiven);
    EXPECT_EQ(DialogBoxFake::directory, ProgramDirectory());
    EXPECT_EQ(CurrentDirectory(), startDirectory_);
    EXPECT_EQ(RecordBytes(record), before);
    // Whatever locks the module took on the way to the failed dialog must be released again.
    EXPECT_EQ(LockCount(record), 0);
    EXPECT_EQ(Stored(c.id), kNoValue);
    EXPECT_TRUE(Reports().empty());
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Answers, DialogNotShown, testing::ValuesIn(kNotShownCases), ByCaseName());

class FailedResize : public DialogTest, public testing::WithParamInterface<FormatId> {};

TEST_P(FailedResize, LeavesTheForeignRecordAndTheSetting) {
    const FormatId id = GetParam();
    WriteIni("");
    // The stored 0 is the opposite of the ASCII choice made below, so a setting written in spite
    // of the failure would show up as a change.
    Store(id, "0");
    HGLOBAL record = ForeignRecord(id, 748);
    const std::vector<BYTE> before = RecordBytes(record);
    // Armed after the record has been built, so the failure is meant for the module's resize and
    // not for the test's own preparation.
    inject::FailCall(Api::GlobalReAlloc, 1);
    SessionOutcome outcome = RunSaveOptions(id, record, [&](DialogUser& user) {
        user.Click(IDC_ASCII);
        user.Click(IDC_OK);
    });
    ExpectCleanSession(outcome, record);
    EXPECT_EQ(outcome.result, 0);
    // Exactly one attempt shows both that OK did reach the resize and that the module did not try
    // again.
    EXPECT_EQ(inject::Count(Api::GlobalReAlloc), 1);
    EXPECT_EQ(RecordSize(record), 748u);
    EXPECT_EQ(RecordBytes(record), before);
    EXPECT_EQ(Stored(id), "0");
    EXPECT_EQ(CurrentDirectory(), startDirectory_);
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Formats, FailedResize, testing::Values(FMT_PBM, FMT_PGM, FMT_PPM),
                         [](const testing::TestParamInfo<FormatId>& info) {
                             return std::string(kFormatNames[info.param]);
                         });

}  // namespace
