#include "arguments.h"

#include <algorithm>

bool TakeFlag(Arguments& arguments, const std::string& name) {
    std::string flag = "--" + name;
    auto end = std::remove(arguments.begin(), arguments.end(), flag);
    bool found = end != arguments.end();
    arguments.erase(end, arguments.end());
    return found;
}

bool TakeOption(Arguments& arguments, const std::string& name, std::string& value) {
    std::string option = "--" + name;
    auto at = std::find(arguments.begin(), arguments.end(), option);
    if (at == arguments.end()) return true;
    if (at + 1 == arguments.end()) return false;
    value = *(at + 1);
    arguments.erase(at, at + 2);
    return true;
}

std::string UnknownOption(const Arguments& arguments) {
    for (const std::string& argument : arguments) {
        if (argument.size() > 2 && argument.compare(0, 2, "--") == 0) return argument;
    }
    return std::string();
}
