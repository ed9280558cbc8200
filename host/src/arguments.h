// Options of the host's commands. Plain text handling, free of Win32.
#ifndef PNMHOST_ARGUMENTS_H
#define PNMHOST_ARGUMENTS_H

#include <string>
#include <vector>

typedef std::vector<std::string> Arguments;

// Removes every "--name"; true when there was one.
bool TakeFlag(Arguments& arguments, const std::string& name);

// Removes "--name VALUE". Returns false when "--name" stands last, without a value.
bool TakeOption(Arguments& arguments, const std::string& name, std::string& value);

// The first argument left that looks like an option, or "".
std::string UnknownOption(const Arguments& arguments);

#endif
