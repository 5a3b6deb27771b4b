#pragma once

// Cases of a parameterised test that name themselves: the name shows in the test's name (letters and
// digits only) and in its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>

namespace DemoTest {

struct NamedCase {
    const char* name;
};

// Found for the cases of every table (they derive from NamedCase), where a PrintTo would not be.
inline std::ostream& operator<<(std::ostream& os, const NamedCase& c)
{
    return os << c.name;
}

// For INSTANTIATE_TEST_SUITE_P's last argument.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        std::string name = info.param.name;
        name.erase(std::remove_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }),
                   name.end());
        return name;
    }
};

} // namespace DemoTest
