/*
 * Keeps what an ending has to remove and report in fixed arrays, with one state word deciding who
 * may use them. The command's thread moves it from open to deferring around a change, and a signal
 * or console event moves it from open to ending. Both moves are a compare-and-exchange from open,
 * so the two never overlap. An event that finds the state deferring leaves its signal in
 * pendingSignal, and the outermost Deferred acts on it when it goes.
 */
#include "system/interruption.h"

#include <windows.h>

#include <cstddef>

#include "system/unix_system.h"

namespace interruption {

namespace {

// What an ending needs lies in fixed memory, for a signal handler that takes
// none. The command's thread changes it only while an ending waits.
constexpr int kSlots = 4;
constexpr size_t kTextSize = 4096;

struct Removable {
    bool kept;
    char path[kTextSize];
};

Removable removables[kSlots];
char writing[kTextSize];
char done[kTextSize];
size_t doneLength = 0;
unsigned doneCount = 0;
unsigned doneListed = 0;

enum State : LONG { kOpen, kDeferring, kEnding };
volatile LONG state = kOpen;
volatile LONG pendingSignal = 0;
int depth = 0;  // the command's thread's Deferred guards

// Copies as much of `text` as fits, and ends it.
void CopyText(char* to, size_t size, const char* text, size_t length) {
    size_t count = length < size - 1 ? length : size - 1;
    for (size_t i = 0; i < count; ++i) to[i] = text[i];
    to[count] = '\0';
}

struct Line {
    // `writing` and `done` take at most 4095 characters each, which leaves 4098 for the fixed
    // words, the count and the newline.
    char text[3 * kTextSize];
    size_t length = 0;

    void Add(const char* part) {
        while (*part != '\0' && length < sizeof text) text[length++] = *part++;
    }
    void AddNumber(unsigned number) {
        char digits[12];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number != 0);
        while (count > 0 && length < sizeof text) text[length++] = digits[--count];
    }
};

const char* SignalName(int signal) {
    switch (signal) {
        case unix_system::kHangUpSignal: return "SIGHUP";
        case unix_system::kInterruptSignal: return "SIGINT";
        default: return "SIGTERM";
    }
}

void End(int signal) {
    for (Removable& removable : removables) {
        if (removable.kept) unix_system::Remove(removable.path);
    }
    Line line;
    line.Add("pnmhost: interrupted by ");
    line.Add(SignalName(signal));
    if (writing[0] != '\0') {
        line.Add("; ");
        line.Add(writing);
    }
    if (doneCount != 0) {
        line.Add("; done: ");
        line.Add(done);
        if (doneListed < doneCount) {
            line.Add(" and ");
            line.AddNumber(doneCount - doneListed);
            line.Add(" more");
        }
    }
    line.Add("\n");
    unix_system::Write(2, line.text, static_cast<uint32_t>(line.length));
    unix_system::EndBy(signal);
}

// The first ending signal wins; while a commit runs, it waits for the commit.
void Arrive(int signal) {
    // Stored before the state is tried, so a guard released in between still finds it. If SIGINT
    // and then SIGTERM come during a commit, the exchange keeps SIGINT, and End gets that one.
    InterlockedCompareExchange(&pendingSignal, signal, 0);
    if (InterlockedCompareExchange(&state, kEnding, kOpen) == kOpen) End(pendingSignal);
}

__attribute__((force_align_arg_pointer)) void CDECL OnSignal(int signal) { Arrive(signal); }

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: Arrive(unix_system::kInterruptSignal); break;
        case CTRL_CLOSE_EVENT: Arrive(unix_system::kHangUpSignal); break;
        default: Arrive(unix_system::kTerminateSignal); break;
    }
    // TRUE keeps the event from the default handler, which would end the process at once, even in
    // the middle of a commit.
    return TRUE;
}

}  // namespace

void Catch() {
    unix_system::CatchEndingSignals(OnSignal);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

Deferred::Deferred() {
    if (depth++ != 0) return;
    // Another thread ends the process already; this one waits for that.
    while (InterlockedCompareExchange(&state, kDeferring, kOpen) != kOpen) Sleep(INFINITE);
}

Deferred::~Deferred() {
    if (--depth != 0) return;
    // Opened before pendingSignal is read: a signal arriving earlier has left its number for the
    // next line, and a later one ends the process itself.
    InterlockedExchange(&state, kOpen);
    if (pendingSignal != 0) Arrive(pendingSignal);
}

int KeepRemovable(const std::string& path) {
    Deferred deferred;
    for (int slot = 0; slot < kSlots; ++slot) {
        Removable& removable = removables[slot];
        // A path too long for a slot fits none and gives -1, since a shortened one could name
        // another file.
        if (removable.kept || path.size() >= kTextSize) continue;
        CopyText(removable.path, kTextSize, path.c_str(), path.size());
        removable.kept = true;
        return slot;
    }
    return -1;
}

void Forget(int slot) {
    if (slot < 0) return;
    Deferred deferred;
    removables[slot].kept = false;
}

void Writing(const std::string& note) {
    Deferred deferred;
    CopyText(writing, kTextSize, note.c_str(), note.size());
}

void Finished(const std::string& output) {
    Deferred deferred;
    writing[0] = '\0';
    // Once one name is left out, the two counts differ by more than one here, so later names are
    // only counted, however short. With five outputs and the third too long, two are listed and
    // the message adds "and 3 more".
    ++doneCount;
    const char* separator = doneListed == 0 ? "" : ", ";
    size_t separatorLength = doneListed == 0 ? 0 : 2;
    // The first names that fit, whole; the rest are counted.
    if (doneListed + 1 != doneCount ||
        doneLength + separatorLength + output.size() >= kTextSize) {
        return;
    }
    CopyText(done + doneLength, kTextSize - doneLength, separator, separatorLength);
    doneLength += separatorLength;
    CopyText(done + doneLength, kTextSize - doneLength, output.c_str(), output.size());
    doneLength += output.size();
    ++doneListed;
}

void Idle() {
    Deferred deferred;
    writing[0] = '\0';
}

}  // namespace interruption
