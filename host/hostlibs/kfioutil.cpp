// kFioUtil.dll of the reference host: the services that image-file modules
// call. Help is logged as text; the property display keeps what it is shown
// for the host to print.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "shown_property.h"

#define KFIOUTIL_EXPORT extern "C" __declspec(dllexport)

namespace {

const char* HelpCommandName(int command) {
    switch (command) {
        case HELP_CONTEXT: return "HELP_CONTEXT";
        case HELP_QUIT: return "HELP_QUIT";
        default: return "command";
    }
}

// Modules call on the host's thread only.
struct Shown {
    bool kept;
    LONG_PTR value;
    PropertyRecord record;
};
Shown shown;

}  // namespace

// Every module built for this host passes.
KFIOUTIL_EXPORT int __cdecl CheckFIOVersion(HINSTANCE) { return 1; }

// The reference host has no help file; it logs what would be shown.
KFIOUTIL_EXPORT int __cdecl kFioWinHelp(HWND window, int command, int context) {
    std::fprintf(stderr, "help: %s (%d), context %d, window %p\n", HelpCommandName(command),
                 command, context, static_cast<void*>(window));
    std::fflush(stderr);
    return 1;
}

KFIOUTIL_EXPORT int __cdecl kFioShowProperty(LONG_PTR value, void* record, int, int, int) {
    shown.kept = true;
    shown.value = value;
    std::memcpy(&shown.record, record, sizeof shown.record);
    return 1;
}

KFIOUTIL_API int __cdecl kFioTakeShownProperty(LONG_PTR* value, PropertyRecord* record) {
    if (!shown.kept) return 0;
    *value = shown.value;
    *record = shown.record;
    shown.kept = false;
    return 1;
}
