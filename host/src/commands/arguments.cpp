#include "commands/arguments.h"

namespace {

const KnownOption* FindKnown(const std::vector<KnownOption>& known, const std::string& name) {
    for (const KnownOption& option : known) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

}  // namespace

bool ParsedArguments::Has(const std::string& name) const {
    for (const auto& option : options) {
        if (option.first == name) return true;
    }
    return false;
}

std::string ParsedArguments::Value(const std::string& name) const {
    std::string value;
    for (const auto& option : options) {
        if (option.first == name) value = option.second;
    }
    return value;
}

bool ParseArguments(const Arguments& arguments, const std::vector<KnownOption>& known,
                    ParsedArguments& parsed, std::string& error) {
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            parsed.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        size_t equals = argument.find('=');
        std::string name = argument.substr(argument.compare(0, 2, "--") == 0 ? 2 : 1,
                                           equals == std::string::npos ? std::string::npos
                                                                       : equals - 2);
        const KnownOption* option = argument.compare(0, 2, "--") == 0 ? FindKnown(known, name)
                                                                   : nullptr;
        if (option == nullptr) {
            error = "unknown option " + argument.substr(0, equals);
            return false;
        }
        std::string value;
        if (equals != std::string::npos) {
            if (!option->takesValue) {
                error = "--" + name + " takes no value";
                return false;
            }
            value = argument.substr(equals + 1);
        } else if (option->takesValue) {
            if (i + 1 == arguments.size()) {
                error = "--" + name + " needs a value";
                return false;
            }
            value = arguments[++i];
        }
        if (option->takesValue && value.empty()) {
            error = "--" + name + " needs a value";
            return false;
        }
        parsed.options.emplace_back(name, value);
    }
    for (const KnownOption& option : known) {
        if (option.excludes != nullptr && parsed.Has(option.name) && parsed.Has(option.excludes)) {
            error = "--" + std::string(option.excludes) + " and --" + option.name +
                    " exclude each other; give one of them";
            return false;
        }
    }
    return true;
}
