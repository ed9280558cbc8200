// The command line of a command: operands and options. Options come as
// "--name", "--name VALUE" or "--name=VALUE"; "-" is an operand (standard
// input or output) and "--" ends the options. Plain text, free of Win32.
#ifndef PNMHOST_ARGUMENTS_H
#define PNMHOST_ARGUMENTS_H

#include <string>
#include <utility>
#include <vector>

typedef std::vector<std::string> Arguments;

struct KnownOption {
    const char* name;  // without the dashes
    bool takesValue;
    const char* excludes = nullptr;  // an option that cannot be given with this one
};

struct ParsedArguments {
    Arguments operands;
    std::vector<std::pair<std::string, std::string>> options;  // in the order given

    bool Has(const std::string& name) const;
    // The last value given, or "".
    std::string Value(const std::string& name) const;
};

// False with an error that names the option when one is unknown, lacks its
// value, has a value it does not take or is given with one it excludes.
bool ParseArguments(const Arguments& arguments, const std::vector<KnownOption>& known,
                    ParsedArguments& parsed, std::string& error);

#endif
