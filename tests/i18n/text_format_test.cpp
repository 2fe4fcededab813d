/*
 * Compares the formatter's whole output with expected text, going from ordinary conversions
 * through stray percent signs and mismatched arguments to extreme widths and null text. The cases
 * are independent calls that share no state.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "i18n/text_format.h"

namespace {

using zentara::formatText;

TEST(FormatText, FillsConversionsByClass) {
    struct Case {
        std::string expected;
        std::string actual;
    };
    const std::size_t lines = 12;
    const Case cases[] = {
        {"3 days ago", formatText("%d days ago", 3)},
        {"Syncing 42.5% (17 left, 3 blk/s, ~2m)", formatText("Syncing %.1f%% (%d left, %.0f blk/s, ~%s)", 42.5, 17, 3.2, "2m")},
        {"12 lines", formatText("%zu lines", lines)},
        {"Sender: 1.50000000 → 0.25000000 ZNTA", formatText("Sender: %.8f → %.8f ZNTA", 1.5, 0.25)},
        {"Total elapsed: 4m 07s", formatText("Total elapsed: %dm %02ds", 4, 7)},
        {"-5 sec ago", formatText("%lld sec ago", -5LL)},
        {"ff|FF|17", formatText("%x|%X|%o", 255, 255u, 15)},
        {"[  ab][ab  ][a]", formatText("[%4s][%-4s][%.1s]", "ab", std::string("ab"), "ab")},
        {"Z", formatText("%c", 'Z')},
        {"+7", formatText("%+d", 7)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(FormatText, PercentSignsThatStartNoConversionStay) {
    EXPECT_EQ(formatText("Blur amount (0% = off, 100% = maximum)"), "Blur amount (0% = off, 100% = maximum)");
    EXPECT_EQ(formatText("100%%"), "100%");
    EXPECT_EQ(formatText("ends in %"), "ends in %");
    EXPECT_EQ(formatText("%5%"), "%5%");
}

// A text that asks for an argument of another class, or for more arguments than given,
// keeps the conversion as written instead of reading memory it was not handed.
TEST(FormatText, MismatchedOrMissingArgumentsAreNotRead) {
    EXPECT_EQ(formatText("Excede (%s)", 1.5), "Excede (%s)");
    EXPECT_EQ(formatText("%d of %d", 3), "3 of %d");
    // %n stays as text and uses up no argument, so "x" is still there for %s.
    EXPECT_EQ(formatText("%n%s", "x"), "%nx");
    EXPECT_EQ(formatText("%p", "text"), "%p");
    // A mismatched conversion does use up its argument: 2 goes with the %s that is kept, which
    // leaves 3 for %d.
    EXPECT_EQ(formatText("%s then %d", 2, 3), "%s then 3");
}

TEST(FormatText, StarsAndHugeWidthsAreTamed) {
    // The star takes no width from the arguments, so 5 is the value printed.
    EXPECT_EQ(formatText("%*d", 5), "5");
    // Width and precision both stop at 256. The width counts the whole field, the precision only
    // the decimals, so 1.0 gives "1." and 256 digits, 258 characters.
    EXPECT_EQ(formatText("%999999999d", 1).size(), 256u);
    EXPECT_EQ(formatText("%.999999f", 1.0).size(), 2u + 256u);
}

TEST(FormatText, PointersAndNullText) {
    int value = 0;
    EXPECT_FALSE(formatText("%p", static_cast<const void*>(&value)).empty());
    EXPECT_EQ(formatText("%s", static_cast<const char*>(nullptr)), "(null)");
}

}  // namespace
