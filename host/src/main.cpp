// pnmhost: a reference host for K32PNM.fio. It loads the module as the
// image-editing host does and runs one command on it.
#include <fcntl.h>
#include <io.h>

#include "commands/commands.h"
#include "console/text.h"
#include "moduleapi/version.h"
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

int UsageError(const Command& command, const std::string& message) {
    PrintError(std::string(command.name) + ": " + message);
    WriteErr("usage: pnmhost " + std::string(command.usage) + "\n");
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
    if (!ParseArguments(rest, command->options, parsed, error)) return UsageError(*command, error);
    size_t count = parsed.operands.size();
    if (count < command->fewestOperands) return UsageError(*command, "too few names given");
    if (count > command->mostOperands) {
        return UsageError(*command, "too many names given, from \"" +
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

// The arguments in UTF-8. Wine turns bytes that are no UTF-8 into U+FFFD, so
// such an argument is taken as the kernel passed it: the name of a file, byte
// for byte.
Arguments CommandArguments(int argc, wchar_t** argv) {
    std::string bytes;
    Arguments passed;
    if (unix_system::CommandLine(bytes)) {
        for (size_t start = 0, end; start < bytes.size(); start = end + 1) {
            end = bytes.find('\0', start);
            if (end == std::string::npos) end = bytes.size();
            passed.push_back(bytes.substr(start, end - start));
        }
    }
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        std::string argument = Utf8(argv[i]);
        size_t index = static_cast<size_t>(i);
        if (argument.find("\xEF\xBF\xBD") != std::string::npos && index < passed.size() &&
            Wide(passed[index]) == argv[i]) {
            argument = passed[index];
        }
        arguments.push_back(argument);
    }
    return arguments;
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
    return Run(CommandArguments(argc, argv));
}
