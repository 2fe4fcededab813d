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

// A heading in capitals reads in capitals in every language the program carries.
TEST(Utf8TextTest, UpperCasesTheLettersOfEveryCarriedLanguage) {
    struct Case {
        const char* text;
        const char* upper;
    };
    const Case cases[] = {
        {"send \xC3\xA9t\xC3\xA9 1.5", "SEND \xC3\x89T\xC3\x89 1.5"},  // été
        {"Sicherung & Schl\xC3\xBCssel", "SICHERUNG & SCHL\xC3\x9CSSEL"},
        {"Stra\xC3\x9F" "e", "STRA\xC3\x9F" "E"},  // ß has no capital of its own
        {"\xD0\x9A\xD0\xBE\xD0\xBF\xD0\xB8\xD0\xB8 \xD0\xB8 \xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87\xD0\xB8",
         "\xD0\x9A\xD0\x9E\xD0\x9F\xD0\x98\xD0\x98 \xD0\x98 \xD0\x9A\xD0\x9B\xD0\xAE\xD0\xA7\xD0\x98"},  // Копии и ключи
        {"\xD1\x91\xD0\xB6 \xD1\x8F", "\xD0\x81\xD0\x96 \xD0\xAF"},  // ёж я
        {"c\xC5\x93ur \xC3\xA7" "a \xC3\xBF", "C\xC5\x92UR \xC3\x87" "A \xC5\xB8"},  // cœur ça ÿ
        {"\xC4\xB1 \xC5\x82 \xC5\xBE \xC5\x89", "I \xC5\x81 \xC5\xBD \xC5\x89"},  // ı ł ž ŉ
        {"\xCE\xB1\xCF\x82 \xCE\xAC", "\xCE\x91\xCE\xA3 \xCE\x86"},  // ας ά
        {"\xC3\xB7 \xE4\xB8\xAD\xE6\x96\x87 \xEA\xB0\x80", "\xC3\xB7 \xE4\xB8\xAD\xE6\x96\x87 \xEA\xB0\x80"},  // ÷ 中文 가
        {"a\xFF\xC3z", "A\xFF\xC3Z"},  // malformed bytes pass as they came
    };
    for (const Case& c : cases) EXPECT_EQ(UpperCaseText(c.text), c.upper) << c.text;
}

}  // namespace
}  // namespace zentara::ui
