/*
 * Runs the trimming functions over a table that pairs each text with a set of blanks and the
 * results expected for both ends, the left and the right. The sets differ in small ways that
 * matter to callers, such as whether a vertical tab or a carriage return is taken, so the cases
 * sit on those differences.
 */
#include "util/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zentara::util {
namespace {

using namespace std::string_literals;

// Each set of blanks against the same texts: what each one takes, and what it leaves.
TEST(Trimming, EachSetTakesItsOwnBlanksFromBothEndsOnly) {
    struct Case {
        const char* what;
        // A std::string, so that the case built with the s suffix keeps its NUL byte instead of
        // ending there.
        std::string text;
        std::string_view blanks;
        std::string both;
        std::string left;
        std::string right;
    };
    const Case cases[] = {
        {"line ends of a pasted text", "\r\n addr \t\r\n", kBlanks, "addr", "addr \t\r\n", "\r\n addr"},
        {"inner blanks stay", " a b\tc ", kBlanks, "a b\tc", "a b\tc ", " a b\tc"},
        {"only blanks", " \t\r\n", kBlanks, "", "", ""},
        {"vertical tab and form feed are not line blanks", "\v x \f", kBlanks, "\v x \f", "\v x \f", "\v x \f"},
        {"isspace takes vertical tab and form feed", "\v\f x \r\n", kSpaces, "x", "x \r\n", "\v\f x"},
        {"bytes above 0x7f are never blanks", "\xA0x\xA0", kSpaces, "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
        {"a line keeps its carriage return", "\tcmd arg \r", kLineBlanks, "cmd arg \r", "cmd arg \r", "\tcmd arg \r"},
        {"controls and space, NUL among them", "\x01\x1f \0name\x7f\x20"s, kControlsAndSpace, "name\x7f",
         "name\x7f\x20", "\x01\x1f \0name\x7f"s},
        {"the empty text", "", kBlanks, "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmed(c.text, c.blanks), c.both) << c.what;
        EXPECT_EQ(trimmedLeft(c.text, c.blanks), c.left) << c.what;
        EXPECT_EQ(trimmedRight(c.text, c.blanks), c.right) << c.what;
    }
    // With the loop below, the size also rules out duplicates: the 33 bytes from 0 to 32 are each
    // in the set once, and no byte from '!' up is.
    EXPECT_EQ(kControlsAndSpace.size(), 33u);
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        EXPECT_EQ(kControlsAndSpace.find(c) != std::string_view::npos, byte < '!') << byte;
    }
}

TEST(Trimming, TheDefaultSetIsSpaceTabCarriageReturnAndLineFeed) {
    EXPECT_EQ(trimmed(" \t\r\nkey\n\r\t "), "key");
    EXPECT_EQ(trimWhitespace(" \t\r\nkey text\n\r\t "), "key text");
    // Fails at compile time if trimmed() stops being usable in constant expressions.
    static_assert(trimmed("  x  ") == "x");
}

}  // namespace
}  // namespace zentara::util
