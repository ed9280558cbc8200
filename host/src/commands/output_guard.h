// What a command makes sure of before it writes anything: no output is one of
// its inputs, compared by device and inode so that links and other spellings
// of a name count, and no output replaces a file whose name says it holds
// another format.
#ifndef PNMHOST_OUTPUT_GUARD_H
#define PNMHOST_OUTPUT_GUARD_H

#include <string>
#include <vector>

#include "commands/arguments.h"
#include "moduleapi/module_api.h"

struct PlannedOutput {
    std::string input;  // the input it is made from; "" for a command's one output
    std::string output;
};

// False, once the refusal is printed, when an output is one of the inputs.
bool WritesNoInput(const Arguments& inputs, const std::vector<PlannedOutput>& outputs);

// False, once the refusal is printed, when `output` is an existing file whose
// extension names another of the module's formats than `written` (null for
// rows, which are none), unless `force`. `what` says what goes into it: "a PGM".
bool FitsItsName(const Module& module, const std::string& output, const ModuleFormat* written,
                 const std::string& what, bool force);

#endif
