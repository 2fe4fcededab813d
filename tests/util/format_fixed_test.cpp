#include "util/format_fixed.h"

#include <string>

#include <gtest/gtest.h>

namespace zentara::util {
namespace {

struct Case {
    double value;
    int decimals;
    std::string expected;
};

const Case kCases[] = {
    {3.7, -2, "4"},
    {3.7, 0, "4"},
    {0.001, 8, "0.00100000"},
    {0, 8, "0.00000000"},
    {1.5, 8, "1.50000000"},
    {-2.25, 1, "-2.2"},  // ties round to even, as printf does
    {1e20, 8, "100000000000000000000.00000000"},
    {21000000, 8, "21000000.00000000"},
    {1234567.891, 2, "1234567.89"},  // no digit grouping
    {0.000000005, 8, "0.00000001"},
};

TEST(FormatFixed, TableOfValues) {
    for (const auto& c : kCases) EXPECT_EQ(formatFixed(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
}

}  // namespace
}  // namespace zentara::util
