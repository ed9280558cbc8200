// kFioUtil.dll of the reference host: the services that image-file modules
// call. Help and the property display are shown as text.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/property_record.h"

#define KFIOUTIL_EXPORT extern "C" __declspec(dllexport)

namespace {

const char* HelpCommandName(int command) {
    switch (command) {
        case HELP_CONTEXT: return "HELP_CONTEXT";
        case HELP_QUIT: return "HELP_QUIT";
        default: return "command";
    }
}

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
    PropertyRecord shown;
    std::memcpy(&shown, record, sizeof shown);
    // The name may fill its field without a terminating zero.
    char name[sizeof shown.formatName + 1] = {};
    std::memcpy(name, shown.formatName, sizeof shown.formatName);
    std::printf("properties: value %ld, hostValue %ld, formatName \"%s\"\n",
                static_cast<long>(value), static_cast<long>(shown.hostValue), name);
    std::fflush(stdout);
    return 1;
}
