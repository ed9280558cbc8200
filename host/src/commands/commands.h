// The host's commands. Each returns the exit status: 0 done, 1 failed,
// 2 for a command line it cannot use.
#ifndef PNMHOST_COMMANDS_H
#define PNMHOST_COMMANDS_H

#include <vector>

#include "commands/arguments.h"
#include "moduleapi/module_api.h"

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

typedef int (*RunCommand)(const Module& module, const ParsedArguments& arguments);

struct Command {
    const char* name;
    RunCommand run;
    std::vector<KnownOption> options;
    size_t fewestOperands;
    size_t mostOperands;
    const char* usage;    // "convert IN OUT [--to pbm|pgm|ppm] [--text|--binary]"
    const char* summary;  // one line
    const char* help;     // what it does, options and defaults, an example
};

// Every command, in the order the usage lists them.
const std::vector<Command>& Commands();

int RunFormats(const Module& module, const ParsedArguments& arguments);
int RunInfo(const Module& module, const ParsedArguments& arguments);
int RunRead(const Module& module, const ParsedArguments& arguments);
int RunConvert(const Module& module, const ParsedArguments& arguments);
int RunView(const Module& module, const ParsedArguments& arguments);
int RunOptions(const Module& module, const ParsedArguments& arguments);
int RunSet(const Module& module, const ParsedArguments& arguments);
int RunProperties(const Module& module, const ParsedArguments& arguments);

#endif
