/*
 * Settles whether planned outputs may be written and prints the refusal itself, so a caller just
 * has to stop on false. Both checks turn names into file identities with PlainFileIdentity, and a
 * name that yields none raises no objection.
 */
#include "commands/output_guard.h"

#include "console/failure.h"
#include "system/files.h"
#include "system/out_dir.h"

namespace {

// The path points into the caller's list, so an Input must not outlive the call.
struct Input {
    const std::string* path;
    FileIdentity identity;
};

}  // namespace

bool WritesNoInput(const Arguments& inputs, const std::vector<PlannedOutput>& outputs) {
    std::vector<Input> plain;
    for (const std::string& path : inputs) {
        Input input{&path, FileIdentity()};
        if (PlainFileIdentity(path, true, input.identity)) plain.push_back(input);
    }
    for (const PlannedOutput& planned : outputs) {
        FileIdentity identity;
        if (!PlainFileIdentity(planned.output, false, identity)) continue;
        for (const Input& input : plain) {
            if (!(input.identity == identity)) continue;
            // The input is named when its spelling differs: for input a.pgm and output ./a.pgm the
            // message says "the input a.pgm".
            std::string which = *input.path == planned.output ? "" : " " + *input.path;
            std::string subject =
                planned.input.empty() ? planned.output + ": this is"
                                      : planned.output + ", the output of " + planned.input + ", is";
            PrintError(subject + " the input" + which +
                       "; pnmhost never writes onto its own input, and wrote nothing");
            return false;
        }
    }
    return true;
}

bool FitsItsName(const Module& module, const std::string& output, const ModuleFormat* written,
                 const std::string& what, bool force) {
    const ModuleFormat* named = FindFormat(module, Extension(output));
    FileIdentity identity;
    // Without force, a PGM for an existing x.ppm is refused; for x.pgm, a new file or an extension
    // that belongs to no format it passes.
    if (force || named == nullptr || named == written ||
        !PlainFileIdentity(output, false, identity)) {
        return true;
    }
    PrintError(output + " is a " + named->info.shortName + " name; pass --force to write " + what +
               " into it");
    return false;
}
