// The few pieces of JSON that `info --json` writes. Plain text, free of Win32.
#ifndef PNMHOST_JSON_H
#define PNMHOST_JSON_H

#include <string>
#include <utility>
#include <vector>

// A JSON string literal. UTF-8 is kept as it is; a byte that is no part of
// UTF-8 becomes \udcXX, the lone surrogate that stands for it in Python's
// file names (os.fsencode gives the byte back).
std::string JsonString(const std::string& text);

// {"key": value, ...} from values that already are JSON texts, in the order given.
std::string JsonObject(const std::vector<std::pair<std::string, std::string>>& members);

#endif
