// How a fuzz check fails: a broken rule of the host's contract aborts, so that
// libFuzzer keeps the input and the replay test fails on it.
#ifndef K32PNM_FUZZ_CONTRACT_H
#define K32PNM_FUZZ_CONTRACT_H

#include <cstdio>
#include <cstdlib>
#include <string>

// The input being checked, for the message; libFuzzer names its inputs itself.
inline std::string& InputName() {
    static std::string name;
    return name;
}

inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "contract broken%s%s: %s\n", InputName().empty() ? "" : " on ",
                 InputName().c_str(), what);
    std::abort();
}

#endif
