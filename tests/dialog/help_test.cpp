// Help from the dialog: opened by the Help button or F1 as often as asked,
// closed once after the dialog has ended, and F1 in the PPM dialog passed on
// to the default processing, which hands WM_HELP to the owner window.
#include "dialog/dialog_fixture.h"
#include "resource_ids.h"

namespace {

enum class Ask { HelpButton, F1 };

struct HelpCase {
    const char* name;
    FormatId id;
    std::vector<Ask> asks;
    int leaveWith;  // IDC_OK, IDC_CANCEL, or VK_ESCAPE
    LONG wantResult;
};

std::ostream& operator<<(std::ostream& out, const HelpCase& c) { return out << c.name; }

const HelpCase kHelpCases[] = {
    {"PBM, Help twice, OK", FMT_PBM, {Ask::HelpButton, Ask::HelpButton}, IDC_OK, 1},
    {"PGM, Help twice, Cancel", FMT_PGM, {Ask::HelpButton, Ask::HelpButton}, IDC_CANCEL, 0},
    {"PPM, Help and F1, Esc", FMT_PPM, {Ask::HelpButton, Ask::F1}, VK_ESCAPE, 0},
    {"PGM, F1 once, OK", FMT_PGM, {Ask::F1}, IDC_OK, 1},
    {"PBM, no help, OK", FMT_PBM, {}, IDC_OK, 1},
    {"PPM, no help, Cancel", FMT_PPM, {}, IDC_CANCEL, 0},
};

// The help contexts of the PBM, PGM and PPM dialogs.
constexpr int kHelpContexts[] = {5555, 5556, 5557};

class Help : public DialogTest, public testing::WithParamInterface<HelpCase> {};

TEST_P(Help, OpensAsOftenAsAskedAndClosesOnceAfterTheDialogEnds) {
    const HelpCase& c = GetParam();
    HGLOBAL record = OwnRecord(c.id, 0);
    HWND dialog = nullptr;
    SessionOutcome outcome = RunSaveOptions(c.id, record, [&](DialogUser& user) {
        dialog = user.window();
        for (Ask ask : c.asks) {
            int before = user.HelpCallCount();
            if (ask == Ask::HelpButton)
                user.Click(IDC_HELP_BUTTON);
            else
                user.Press(VK_F1);
            if (user.HelpCallCount() != before + 1) user.Problem("help was not opened");
        }
        if (c.leaveWith == VK_ESCAPE)
            user.Press(VK_ESCAPE);
        else
            user.Click(c.leaveWith);
    });
    ExpectCleanSession(outcome, record);
    EXPECT_EQ(outcome.result, c.wantResult);

    // What the module asked of the host, in order, and whether the dialog
    // was still on the screen when it asked.
    const std::string context = std::to_string(kHelpContexts[c.id]);
    std::vector<std::string> want;
    for (size_t i = 0; i < c.asks.size(); ++i) want.push_back("open " + context + ", shown");
    if (!c.asks.empty()) want.push_back("quit 0, ended");
    std::vector<std::string> have;
    for (const HelpCall& call : outcome.help) {
        EXPECT_EQ(call.window, dialog) << "help asked for another window";
        std::string command = call.command == 1 ? "open " : call.command == 2 ? "quit " : "command " + std::to_string(call.command) + " ";
        have.push_back(command + std::to_string(call.context) + (call.dialogVisible ? ", shown" : ", ended"));
    }
    EXPECT_EQ(have, want);
    // The host's own log holds the same calls.
    std::vector<HostCall> logged = HostCalls(HOST_WIN_HELP);
    EXPECT_EQ(logged.size(), outcome.help.size());
    for (size_t i = 0; i < logged.size() && i < outcome.help.size(); ++i) {
        EXPECT_EQ(logged[i].args[0], reinterpret_cast<LONG_PTR>(outcome.help[i].window));
        EXPECT_EQ(logged[i].args[1], outcome.help[i].command);
        EXPECT_EQ(logged[i].args[2], outcome.help[i].context);
    }
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Sessions, Help, testing::ValuesIn(kHelpCases), ByCaseName());

struct F1Case {
    FormatId id;
    int wantOwnerHelp;  // WM_HELP messages the owner window receives
};

std::ostream& operator<<(std::ostream& out, const F1Case& c) { return out << DialogTitle(c.id); }

const F1Case kF1Cases[] = {{FMT_PBM, 0}, {FMT_PGM, 0}, {FMT_PPM, 1}};

class F1 : public DialogTest, public testing::WithParamInterface<F1Case> {};

TEST_P(F1, IsPassedOnToTheOwnerByThePpmDialogOnly) {
    const F1Case& c = GetParam();
    HGLOBAL record = OwnRecord(c.id, 0);
    int helpCalls = 0;
    SessionOutcome outcome = RunSaveOptions(c.id, record, [&](DialogUser& user) {
        user.Press(VK_F1);
        helpCalls = user.HelpCallCount();
        user.Click(IDC_CANCEL);
    });
    ExpectCleanSession(outcome, record);
    EXPECT_EQ(helpCalls, 1) << "F1 opened help " << helpCalls << " times, want once";
    EXPECT_EQ(outcome.ownerHelpMessages, c.wantOwnerHelp)
        << "have " << outcome.ownerHelpMessages << " WM_HELP at the owner, want "
        << c.wantOwnerHelp;
    FreeHostRecord(record);
}

INSTANTIATE_TEST_SUITE_P(Formats, F1, testing::ValuesIn(kF1Cases),
                         [](const testing::TestParamInfo<F1Case>& info) {
                             return std::string(kFormatNames[info.param.id]);
                         });

}  // namespace
