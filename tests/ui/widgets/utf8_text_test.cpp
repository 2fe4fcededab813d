#include "ui/widgets/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentara::ui {
namespace {

TEST(Utf8TextTest, DecodesWellFormedAndReplacesMalformedSequences) {
    struct Case {
        std::string text;
        std::vector<char32_t> expected;
    };
    const std::vector<Case> cases = {
        {"A\xC3\xA9", {'A', 0xE9}},
        {"\xE4\xB8\xAD", {0x4E2D}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {0xFFFD}},                       // cut off
        {"\xE4\xB8", {0xFFFD, 0xFFFD}},           // cut off, each byte replaced
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},           // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
        {"\x80x", {0xFFFD, 'x'}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        for (std::size_t pos = 0; pos < c.text.size();) got.push_back(DecodeUtf8(c.text, pos));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(Utf8TextTest, FindsCharacterBoundaries) {
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD";  // a, e-acute (1..2), zhong (3..5)
    EXPECT_EQ(Utf8BoundaryBefore(text, 2), 1u);
    EXPECT_EQ(Utf8BoundaryAfter(text, 2), 3u);
    EXPECT_EQ(Utf8BoundaryBefore(text, 5), 3u);
    EXPECT_EQ(Utf8BoundaryAfter(text, 4), 6u);
    EXPECT_EQ(Utf8BoundaryBefore(text, 3), 3u);
    EXPECT_EQ(Utf8BoundaryAfter(text, 99), 6u);
    EXPECT_EQ(Utf8Length(text), 3u);
}

TEST(Utf8TextTest, UpperCasesAsciiLettersOnly) {
    EXPECT_EQ(AsciiUpper("send \xC3\xA9t\xC3\xA9 1.5"), "SEND \xC3\xA9T\xC3\xA9 1.5");
    EXPECT_EQ(AsciiUpper("\xC3\xBF\xE4\xB8\xAD"), "\xC3\xBF\xE4\xB8\xAD");
}

}  // namespace
}  // namespace zentara::ui
