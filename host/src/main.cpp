// pnmhost: a reference host for K32PNM.fio. It loads the module as the
// image-editing host does and runs one command on it.
#include <fcntl.h>
#include <io.h>

#include <cstddef>

#include "commands/commands.h"
#include "console/json.h"
#include "console/text.h"
#include "moduleapi/version.h"
#include "system/interruption.h"
#include "system/unix_system.h"

namespace {

const Command* FindCommand(const std::string& name) {
    for (const Command& command : Commands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

std::string CommandNames() {
    std::string names;
    for (const Command& command : Commands()) names += (names.empty() ? "" : ", ") + std::string(command.name);
    return names;
}

std::string Usage() {
    std::string text;
    for (const Command& command : Commands()) text += "usage: pnmhost " + std::string(command.usage) + "\n";
    return text;
}

std::string Overview() {
    std::string text =
        "pnmhost: a host for the image-file module K32PNM.fio (PBM, PGM, PPM)\n\n" + Usage() +
        "       pnmhost help COMMAND, pnmhost COMMAND --help\n"
        "       pnmhost --version\n\n";
    for (const Command& command : Commands()) {
        std::string name = command.name;
        text += "  " + name + std::string(12 - name.size(), ' ') + command.summary + "\n";
    }
    return text +
           "\n\"-\" names standard input or output. Exit status: 0 done, 1 failed, 2 for a\n"
           "command line that cannot be used.\n";
}

std::string CommandHelp(const Command& command) {
    return "usage: pnmhost " + std::string(command.usage) + "\n\n" + command.help;
}

int PrintVersion() {
    std::string version;
    std::string error;
    std::string module = ModulePathBesideProgram();
    WriteOut("pnmhost " + std::string(HostVersion()) + "\n");
    if (!FileVersion(module, version, error)) {
        PrintError(unix_system::UnixPathOf(module) + ": " + error);
        return kExitFailed;
    }
    WriteOut("K32PNM.fio " + version + " (" + unix_system::UnixPathOf(module) + ")\n");
    return kExitDone;
}

bool IsHelp(const std::string& argument) {
    return argument == "-h" || argument == "--help" || argument == "help";
}

// Under --json or --json-lines a usage error goes to standard output as JSON
// as well, so that a program reading it sees why it got no records.
bool WantsJson(const Arguments& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--json" || argument == "--json-lines") return true;
    }
    return false;
}

int UsageError(const Command& command, const Arguments& arguments, const std::string& message) {
    std::string text = std::string(command.name) + ": " + message;
    PrintError(text);
    WriteErr("usage: pnmhost " + std::string(command.usage) + "\n");
    if (WantsJson(arguments)) {
        std::string usage = "pnmhost " + std::string(command.usage);
        std::string error =
            JsonObject({{"message", JsonString(text)}, {"usage", JsonString(usage)}});
        WriteOut(JsonObject({{"error", error}}) + "\n");
    }
    return kExitUsage;
}

int Run(const Arguments& arguments) {
    if (arguments.empty() || (arguments.size() == 1 && IsHelp(arguments[0]))) {
        WriteOut(Overview());
        return kExitDone;
    }
    if (arguments[0] == "--version") {
        if (arguments.size() == 1) return PrintVersion();
        PrintError("--version takes nothing after it");
        return kExitUsage;
    }
    if (IsHelp(arguments[0])) {
        const Command* command = FindCommand(arguments[1]);
        if (command == nullptr || arguments.size() > 2) {
            PrintError("no help for \"" + arguments[1] + "\"; the commands are " + CommandNames());
            return kExitUsage;
        }
        WriteOut(CommandHelp(*command));
        return kExitDone;
    }
    const Command* command = FindCommand(arguments[0]);
    if (command == nullptr) {
        PrintError((arguments[0][0] == '-' ? "unknown option " : "unknown command ") +
                   std::string("\"") + arguments[0] + "\"; the commands are " + CommandNames() +
                   " (pnmhost --help)");
        return kExitUsage;
    }
    Arguments rest(arguments.begin() + 1, arguments.end());
    for (const std::string& argument : rest) {
        if (argument == "--") break;
        if (argument == "-h" || argument == "--help") {
            WriteOut(CommandHelp(*command));
            return kExitDone;
        }
    }
    ParsedArguments parsed;
    std::string error;
    if (!ParseArguments(rest, command->options, parsed, error)) {
        return UsageError(*command, rest, error);
    }
    size_t count = parsed.operands.size();
    if (count < command->fewestOperands) {
        return UsageError(*command, rest, "too few names given");
    }
    if (count > command->mostOperands) {
        return UsageError(*command, rest, "too many names given, from \"" +
                                        parsed.operands[command->mostOperands] + "\" on");
    }
    Module module;
    Failure failure;
    if (!LoadModule(module, failure)) {
        PrintFailure("K32PNM.fio", failure);
        return kExitFailed;
    }
    int status = command->run(module, parsed);
    if (status == kExitUsage) WriteErr("usage: pnmhost " + std::string(command->usage) + "\n");
    return status;
}

// Wine hands the program its arguments through the locale's character set:
// in the C locale a byte above 127 loses its top bit, in UTF-8 a byte that is
// no part of UTF-8 becomes U+FFFD. /proc/self/cmdline holds them as the
// kernel passed them, after the program's path and whatever Wine's loader put
// before it. They are those entries there that agree with Wine's arguments in
// every argument of plain ASCII; where none do, Wine's arguments are taken.
bool AgreeInAscii(const Arguments& passed, size_t first, const Arguments& wine) {
    for (size_t i = 0; i < wine.size(); ++i) {
        const std::string& bytes = passed[first + i];
        bool ascii = true;
        for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii && bytes != wine[i]) return false;
    }
    return true;
}

Arguments CommandArguments(int argc, wchar_t** argv) {
    Arguments wine;
    for (int i = 1; i < argc; ++i) wine.push_back(Utf8(argv[i]));
    Arguments passed;
    if (!unix_system::CommandLine(passed)) return wine;
    for (size_t program = 0; program + wine.size() < passed.size(); ++program) {
        if (AgreeInAscii(passed, program + 1, wine)) {
            auto first = passed.begin() + static_cast<std::ptrdiff_t>(program + 1);
            return Arguments(first, first + static_cast<std::ptrdiff_t>(wine.size()));
        }
    }
    return wine;
}

// The wrapper starts Wine in a folder of a short path, where it can start,
// and names the caller's folder in PNMHOST_CALLER_CWD; the host's own calls
// then take names from there.
bool EnterCallersFolder() {
    std::string folder;
    if (!unix_system::StartingEnvironment("PNMHOST_CALLER_CWD", folder)) return true;
    int result = unix_system::ChangeFolder(folder);
    if (result == 0) return true;
    PrintError("cannot work in the current folder " + folder + ": " +
               unix_system::ErrorText(result));
    return false;
}

}  // namespace

// The command line comes in UTF-16, so any file name reaches the wide API intact.
int wmain(int argc, wchar_t** argv) {
    // Line ends as written, on Windows as under Wine.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (!unix_system::Available()) {
        PrintError("pnmhost takes Unix file names and runs under Wine on Linux");
        return kExitFailed;
    }
    unix_system::IgnoreFileSizeLimitSignal();
    interruption::Catch();
    if (!EnterCallersFolder()) return kExitFailed;
    return Run(CommandArguments(argc, argv));
}
