// Names of parameterised test cases, made from their descriptions.
#ifndef K32PNM_TESTS_HARNESS_TEST_NAMES_H
#define K32PNM_TESTS_HARNESS_TEST_NAMES_H

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Letters and digits stay; every other run of characters becomes one '_'.
inline std::string TestName(const std::string& description) {
    std::string name;
    for (unsigned char c : description) {
        if (std::isalnum(c)) {
            name += static_cast<char>(c);
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

// Names each case of a parameterised test after its `name`.
struct ByCaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return TestName(info.param.name);
    }
};

#endif
