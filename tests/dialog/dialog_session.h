// A save-options export run as the host runs it: modal, on the test thread,
// with an owner window of the test's own, while a second thread plays the
// user with real input (SendInput mouse clicks and keys).
//
// The user's thread never uses GoogleTest assertions; it writes what it saw
// into variables of the script, which the test checks once the export has
// returned and the thread has ended.
#ifndef K32PNM_TESTS_DIALOG_DIALOG_SESSION_H
#define K32PNM_TESTS_DIALOG_DIALOG_SESSION_H

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "module/formats.h"

// One kFioWinHelp call of the module, with the dialog's state at that moment.
struct HelpCall {
    HWND window;
    int command;
    int context;
    bool dialogVisible;  // false once EndDialog has run
};

struct SessionShared;

// The user's side of an open dialog; used on the user's thread only.
class DialogUser {
public:
    DialogUser(HWND dialog, SessionShared& shared) : dialog_(dialog), shared_(shared) {}

    HWND window() const { return dialog_; }
    HWND Control(int id) const { return GetDlgItem(dialog_, id); }

    // A left click at the control's centre; returns once the dialog has handled it.
    void Click(int control);
    // A key, or a key with a modifier held (VK_MENU for Alt); returns once handled.
    void Press(WORD key, WORD modifier = 0);
    // Returns once the dialog has dispatched everything posted to it so far.
    void Sync();

    bool Checked(int control) const { return IsDlgButtonChecked(dialog_, control) == BST_CHECKED; }
    bool Closed() const;
    // The window that has the keyboard focus on the dialog's thread.
    HWND Focus() const;
    int HelpCallCount() const;
    // A problem of the session itself (the dialog did not react), for the test to report.
    void Problem(const std::string& text);

private:
    // Waits until the dialog has taken `inputs` more messages of the counted
    // kind and has finished dispatching them, or has closed.
    void Settle(const std::atomic<int>& counter, int before, int inputs);

    HWND dialog_;
    SessionShared& shared_;
};

using Script = std::function<void(DialogUser&)>;

struct SessionOutcome {
    LONG result = 0;
    std::vector<std::string> problems;  // the session's own failures; empty when all went as played
    int ownerHelpMessages = 0;          // WM_HELP messages that reached the owner window
    std::vector<HelpCall> help;         // the module's kFioWinHelp calls, in order
    HWND owner = nullptr;
};

// Calls the format's ShowDlgSaveOption(0, owner, record, 0, 0) while `script`
// plays the user. An empty script expects no dialog at all: one that appears
// is cancelled and noted as a problem.
SessionOutcome RunSaveOptions(FormatId id, HGLOBAL record, const Script& script);

// The directory that holds the test program, and K32PNM.fio beside it.
std::string ProgramDirectory();
std::string CurrentDirectory();

#endif
