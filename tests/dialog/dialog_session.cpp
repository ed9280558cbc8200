#include "dialog/dialog_session.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "harness/win32/import_table.h"
#include "harness/harness.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(10);
constexpr WPARAM kMarker = 0x4B33;  // wParam of the WM_NULL the user posts to see the dialog catch up

}  // namespace

// What the test thread and the user's thread share during one session.
struct SessionShared {
    DWORD dialogThread = 0;
    std::atomic<bool> exportReturned{false};
    // Counted by a message hook on the dialog's thread as messages are taken from the queue.
    std::atomic<int> buttonUps{0};
    std::atomic<HWND> pointedAt{nullptr};  // window of the last mouse move
    std::atomic<HWND> pressed{nullptr};    // window of the last button press
    std::atomic<int> keyUps{0};
    std::atomic<LPARAM> lastMarker{0};
    LPARAM markers = 0;  // user's thread only
    std::atomic<int> helpCalls{0};
    std::atomic<int> ownerHelpMessages{0};
    std::vector<HelpCall> help;  // dialog's thread only
    std::mutex problemsLock;
    std::vector<std::string> problems;
};

namespace {

SessionShared* current = nullptr;

// Waits for a condition, polling; false on timeout.
template <typename Condition>
bool WaitFor(Condition condition) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(5);
    }
    return true;
}

LRESULT CALLBACK WatchRetrieved(int code, WPARAM removal, LPARAM message) {
    if (code == HC_ACTION && removal == PM_REMOVE && current != nullptr) {
        const MSG* msg = reinterpret_cast<const MSG*>(message);
        if (msg->message == WM_MOUSEMOVE) current->pointedAt = msg->hwnd;
        if (msg->message == WM_LBUTTONDOWN) current->pressed = msg->hwnd;
        if (msg->message == WM_LBUTTONUP) ++current->buttonUps;
        if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) ++current->keyUps;
        if (msg->message == WM_NULL && msg->wParam == kMarker) current->lastMarker = msg->lParam;
    }
    return CallNextHookEx(nullptr, code, removal, message);
}

int(__cdecl* realWinHelp)(HWND, int, int);

int __cdecl WatchWinHelp(HWND window, int command, int context) {
    current->help.push_back({window, command, context, IsWindowVisible(window) != FALSE});
    ++current->helpCalls;
    return realWinHelp(window, command, context);
}

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HELP && current != nullptr) ++current->ownerHelpMessages;
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateOwner() {
    static const ATOM ownerClass = [] {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = OwnerProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "K32PNMTestHost";
        return RegisterClassA(&windowClass);
    }();
    return CreateWindowExA(0, MAKEINTATOM(ownerClass), "Test host", WS_POPUP, 40, 40, 600, 400,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

BOOL CALLBACK TakeShownDialog(HWND window, LPARAM found) {
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (std::string(className) != "#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// A shown dialog of the given thread, or null.
HWND FindDialog(DWORD thread) {
    HWND found = nullptr;
    EnumThreadWindows(thread, TakeShownDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

void AddProblem(SessionShared& shared, const std::string& text) {
    std::lock_guard<std::mutex> hold(shared.problemsLock);
    shared.problems.push_back(text);
}

INPUT KeyInput(WORD key, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

void Play(SessionShared& shared, const Script& script) {
    if (!script) {
        while (!shared.exportReturned) {
            if (HWND dialog = FindDialog(shared.dialogThread)) {
                AddProblem(shared, "a dialog appeared");
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            Sleep(5);
        }
        return;
    }
    HWND dialog = nullptr;
    auto found = [&] {
        dialog = FindDialog(shared.dialogThread);
        return dialog != nullptr || shared.exportReturned;
    };
    if (!WaitFor(found) || dialog == nullptr) {
        AddProblem(shared, "no dialog appeared");
        return;
    }
    DialogUser user(dialog, shared);
    // Once a posted marker comes through, the modal loop is running.
    user.Sync();
    script(user);
    if (!user.Closed()) {
        AddProblem(shared, "the dialog was still open after the user was done");
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

}  // namespace

void DialogUser::Settle(const std::atomic<int>& counter, int before, int inputs) {
    if (!WaitFor([&] { return counter - before >= inputs || Closed(); })) {
        Problem("the dialog did not take the input");
        return;
    }
    Sync();
}

void DialogUser::Sync() {
    // Posted messages are taken before input, so a marker posted once the input
    // has been taken comes through after it and what it posted in turn.
    LPARAM marker = ++shared_.markers;
    PostMessageA(dialog_, WM_NULL, kMarker, marker);
    if (!WaitFor([&] { return shared_.lastMarker == marker || Closed(); }))
        Problem("the dialog did not come back to its message loop");
}

void DialogUser::Click(int control) {
    HWND target = Control(control);
    RECT rect;
    GetWindowRect(target, &rect);
    const LONG x = (rect.left + rect.right) / 2;
    const LONG y = (rect.top + rect.bottom) / 2;
    const LONG width = GetSystemMetrics(SM_CXSCREEN);
    const LONG height = GetSystemMetrics(SM_CYSCREEN);
    auto mouse = [&](DWORD flags, LONG dx) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dx = ((x + dx) * 65536 + width - 1) / width;
        input.mi.dy = (y * 65536 + height - 1) / height;
        input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &input, sizeof input);
    };
    // Under Wine the pointer can lag behind a move, so the button goes down only
    // once the dialog has seen the pointer over the control. Two moves, so that
    // there is one even when the pointer already rests on the spot.
    shared_.pointedAt = nullptr;
    mouse(MOUSEEVENTF_MOVE, 1);
    mouse(MOUSEEVENTF_MOVE, 0);
    if (!WaitFor([&] { return shared_.pointedAt == target || Closed(); })) {
        Problem("the pointer did not reach control " + std::to_string(control));
        return;
    }
    Sync();
    const int before = shared_.buttonUps;
    mouse(MOUSEEVENTF_LEFTDOWN, 0);
    mouse(MOUSEEVENTF_LEFTUP, 0);
    Settle(shared_.buttonUps, before, 1);
    if (shared_.pressed != target) Problem("the click on control " + std::to_string(control) + " went elsewhere");
}

void DialogUser::Press(WORD key, WORD modifier) {
    SetForegroundWindow(dialog_);
    std::vector<INPUT> inputs;
    if (modifier != 0) inputs.push_back(KeyInput(modifier, false));
    inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(key, true));
    if (modifier != 0) inputs.push_back(KeyInput(modifier, true));
    int before = shared_.keyUps;
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Settle(shared_.keyUps, before, modifier != 0 ? 2 : 1);
}

bool DialogUser::Closed() const {
    return shared_.exportReturned || !IsWindow(dialog_) || !IsWindowVisible(dialog_);
}

HWND DialogUser::Focus() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(shared_.dialogThread, &info);
    return info.hwndFocus;
}

int DialogUser::HelpCallCount() const { return shared_.helpCalls; }

void DialogUser::Problem(const std::string& text) { AddProblem(shared_, text); }

SessionOutcome RunSaveOptions(FormatId id, HGLOBAL record, const Script& script) {
    SessionShared shared;
    shared.dialogThread = GetCurrentThreadId();
    SessionOutcome outcome;
    outcome.owner = CreateOwner();

    current = &shared;
    ImportOverride winHelp("kFioWinHelp", reinterpret_cast<void*>(WatchWinHelp));
    realWinHelp = reinterpret_cast<int(__cdecl*)(HWND, int, int)>(winHelp.original());
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, WatchRetrieved, nullptr, shared.dialogThread);
    if (!winHelp.found()) AddProblem(shared, "K32PNM.fio does not import kFioWinHelp");

    std::thread user([&] { Play(shared, script); });
    outcome.result = Exports(id).ShowDlgSaveOption(0, outcome.owner, record, 0, 0);
    shared.exportReturned = true;
    user.join();

    UnhookWindowsHookEx(hook);
    current = nullptr;
    DestroyWindow(outcome.owner);
    outcome.problems = shared.problems;
    outcome.ownerHelpMessages = shared.ownerHelpMessages;
    outcome.help = shared.help;
    return outcome;
}

std::string ProgramDirectory() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string directory = path;
    return directory.substr(0, directory.find_last_of('\\'));
}

std::string CurrentDirectory() {
    char path[MAX_PATH];
    GetCurrentDirectoryA(sizeof path, path);
    return path;
}
