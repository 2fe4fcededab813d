/*
 * Runs a table of byte strings through the UTF-8 repair and the validity check, and holds the two
 * to one another: repaired text must be valid, and input counts as valid exactly when repair
 * leaves it unchanged.
 */
#include "chat/utf8_repair.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentara::chat {
namespace {

const std::string R = "\xEF\xBF\xBD";

TEST(ReplaceInvalidUtf8, OneReplacementPerMaximalSubpart) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // E2 82 begins a valid sequence, so both bytes share one replacement; C0 can begin none, so C0
    // AF gives two. \xFF stands apart from b because a hex escape would swallow that letter.
    const std::vector<Case> cases = {
        {"", ""},
        {"plain", "plain"},
        {"Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x91\x8B", "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x91\x8B"},
        {"a\xFF" "b", "a" + R + "b"},
        {"\x80\x80", R + R},
        {"\xC0\xAF", R + R},                         // overlong '/'
        {"\xE0\x80\xAF", R + R + R},                 // overlong, three bytes
        {"\xED\xA0\x80", R + R + R},                 // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},         // above U+10FFFF
        {"\xE2\x82", R},                             // cut-off euro sign
        {"\xE2\x82x", R + "x"},
        {"\xF0\x9F\x91", R},                         // cut-off emoji at the end
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replaceInvalidUtf8(c.input), c.expected) << c.input;
        EXPECT_TRUE(isValidUtf8(replaceInvalidUtf8(c.input)));
        EXPECT_EQ(isValidUtf8(c.input), c.input == c.expected);
    }
}

}  // namespace
}  // namespace zentara::chat
