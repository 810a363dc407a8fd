// Names of the cases of a parametrised test, taken from a text that each case
// carries, so that a failing case is known by what it is rather than by its
// place in the list.
#pragma once

#include <cctype>
#include <functional>
#include <string>

#include <gtest/gtest.h>

// text as a test name: letters and digits stay, every other character is '_'.
inline std::string test_name(const std::string &text) {
    std::string name = text;
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P that names each case by its
// member text, as in names_from(&Case::what).
template <typename Case>
std::function<std::string(const testing::TestParamInfo<Case> &)>
names_from(const char *Case::*text) {
    return [text](const testing::TestParamInfo<Case> &info) { return test_name(info.param.*text); };
}
