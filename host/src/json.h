// The few pieces of JSON that `info --json` writes. Plain text, free of Win32.
#ifndef PNMHOST_JSON_H
#define PNMHOST_JSON_H

#include <string>
#include <utility>
#include <vector>

// A JSON string literal; bytes from 0x80 up are kept as they are.
std::string JsonString(const std::string& text);

// {"key": value, ...} from values that already are JSON texts, in the order given.
std::string JsonObject(const std::vector<std::pair<std::string, std::string>>& members);

#endif
