// Which radio button the dialog shows when it opens: an own record's
// asciiType, else the format's stored setting.
#include "dialog/dialog_fixture.h"
#include "resource_ids.h"

namespace {

// The plain fixture serves the TEST_F below. The parameterised tests derive their own class from
// it, since GoogleTest does not let TEST_F and TEST_P share one suite.
class InitialChoiceTest : public DialogTest {};

struct InitialCase {
    const char* name;
    FormatId id;
    bool own;
    // Foreign rows leave it at 0, where it is not used.
    int32_t asciiType;   // own record's field
    // With nullptr the ini file exists but holds no value for the format.
    const char* stored;  // AsciiType in the ini file, or nullptr
    int wantChecked;
};

// The rows with 7 and -1 show that any nonzero field, not just 1, selects ASCII. The two "over a
// stored" rows set record and ini file against each other, so the wrong source would give the
// wrong button.
const InitialCase kInitialCases[] = {
    {"own record 0", FMT_PBM, true, 0, nullptr, IDC_BINARY},
    {"own record 7", FMT_PGM, true, 7, nullptr, IDC_ASCII},
    {"own record 1 over a stored 0", FMT_PPM, true, 1, "0", IDC_ASCII},
    {"own record 0 over a stored 1", FMT_PBM, true, 0, "1", IDC_BINARY},
    {"own record -1", FMT_PPM, true, -1, nullptr, IDC_ASCII},
    {"foreign record, nothing stored", FMT_PBM, false, 0, nullptr, IDC_BINARY},
    {"foreign record, stored 1", FMT_PGM, false, 0, "1", IDC_ASCII},
    {"foreign record, stored 0", FMT_PPM, false, 0, "0", IDC_BINARY},
};

std::ostream& operator<<(std::ostream& out, const InitialCase& c) { return out << c.name; }

class InitialChoice : public InitialChoiceTest, public testing::WithParamInterface<InitialCase> {};

TEST_P(InitialChoice, OpensOnTheRecordsOrTheStoredChoice) {
    const InitialCase& c = GetParam();
    // Starting from an empty file keeps a setting from an earlier case out of this one.
    WriteIni("");
    if (c.stored != nullptr) Store(c.id, c.stored);
    HGLOBAL record = c.own ? OwnRecord(c.id, c.asciiType) : ForeignRecord(c.id, 748);
    bool binary = false;
    bool ascii = false;
    SessionOutcome outcome = RunSaveOptions(c.id, record, [&](DialogUser& user) {
        // The buttons are read inside the script, while the dialog still exists, and judged after
        // it has closed.
        binary = user.Checked(IDC_BINARY);
        ascii = user.Checked(IDC_ASCII);
        user.Click(IDC_CANCEL);
    });
    ExpectCleanSession(outcome, record);
    EXPECT_EQ(outcome.result, 0);
    // Both or neither checked gives 0, which no row wants, so a broken radio group fails too.
    int have = binary && !ascii ? IDC_BINARY : ascii && !binary ? IDC_ASCII : 0;
    EXPECT_EQ(have, c.wantChecked) << "have checked " << have << " (binary " << binary
                                   << ", ascii " << ascii << "), want " << c.wantChecked;
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Cases, InitialChoice, testing::ValuesIn(kInitialCases), ByCaseName());

// A cancelled click leaves nothing behind: the next dialog starts from the record again.
TEST_F(InitialChoiceTest, CancelledClickDoesNotCarryOver) {
    for (FormatId id : {FMT_PBM, FMT_PGM, FMT_PPM}) {
        SCOPED_TRACE(DialogTitle(id));
        // The same record serves both sessions, so its 0 has to survive the first one for the
        // second to open on binary.
        HGLOBAL record = OwnRecord(id, 0);
        bool asciiAfterClick = false;
        SessionOutcome first = RunSaveOptions(id, record, [&](DialogUser& user) {
            user.Click(IDC_ASCII);
            // Without this check the test would also pass if the click had never had an effect.
            asciiAfterClick = user.Checked(IDC_ASCII);
            user.Click(IDC_CANCEL);
        });
        ExpectCleanSession(first, record);
        EXPECT_TRUE(asciiAfterClick) << "the click on ASCII did not check it";
        bool binary = false;
        SessionOutcome second = RunSaveOptions(id, record, [&](DialogUser& user) {
            binary = user.Checked(IDC_BINARY) && !user.Checked(IDC_ASCII);
            user.Click(IDC_CANCEL);
        });
        ExpectCleanSession(second, record);
        EXPECT_TRUE(binary) << "have ASCII checked on reopening, want Binär";
        FreeHostRecord(record);
    }
}

}  // namespace
