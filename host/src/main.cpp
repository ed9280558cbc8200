// pnmhost: a reference host for K32PNM.fio. It loads the module as the
// image-editing host does and runs one command on it.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const Module&, const Arguments&);
    const char* usage;
};

constexpr Command kCommands[] = {
    {"formats", RunFormats, "formats"},
    {"info", RunInfo, "info FILE... [--json]"},
    {"read", RunRead, "read FILE --rows OUT"},
    {"convert", RunConvert, "convert IN OUT [--to pbm|pgm|ppm] [--text|--binary]"},
    {"view", RunView, "view IN OUT.png"},
    {"options", RunOptions, "options pbm|pgm|ppm"},
    {"properties", RunProperties, "properties FILE"},
};

void PrintUsage(std::FILE* stream, const Command* only) {
    for (const Command& command : kCommands) {
        if (only == nullptr || only == &command) std::fprintf(stream, "usage: pnmhost %s\n", command.usage);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Line ends as written, on Windows as under Wine.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const Command* command = nullptr;
    for (const Command& candidate : kCommands) {
        if (argc >= 2 && std::strcmp(argv[1], candidate.name) == 0) command = &candidate;
    }
    if (command == nullptr) {
        bool help = argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0);
        PrintUsage(help ? stdout : stderr, nullptr);
        return help ? kExitDone : kExitUsage;
    }
    Module module;
    Failure failure;
    if (!LoadModule(module, failure)) {
        PrintFailure("K32PNM.fio", failure);
        return kExitFailed;
    }
    int status = command->run(module, Arguments(argv + 2, argv + argc));
    if (status == kExitUsage) PrintUsage(stderr, command);
    return status;
}
