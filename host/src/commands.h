// The host's commands. Each returns the exit status: 0 done, 1 failed,
// 2 for a command line it cannot use.
#ifndef PNMHOST_COMMANDS_H
#define PNMHOST_COMMANDS_H

#include "arguments.h"
#include "module_api.h"

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int RunFormats(const Module& module, const Arguments& arguments);
int RunInfo(const Module& module, const Arguments& arguments);
int RunRead(const Module& module, const Arguments& arguments);
int RunConvert(const Module& module, const Arguments& arguments);
int RunView(const Module& module, const Arguments& arguments);
int RunOptions(const Module& module, const Arguments& arguments);
int RunProperties(const Module& module, const Arguments& arguments);

#endif
