#include "sapling/note/memo.h"

#include <gtest/gtest.h>

namespace sapling {
namespace {

TEST(MemoTest, EmptyMemoHasNoText) {
    const Memo empty = Memo::empty();
    EXPECT_EQ(empty.bytes[0], 0xf6);
    EXPECT_FALSE(empty.text().has_value());
    EXPECT_TRUE(empty.isEmpty());
}

struct TextCase {
    std::string bytes;  // the start of the memo; the rest is zero
    std::optional<std::string> text;
};

TEST(MemoTest, TextRules) {
    const TextCase cases[] = {
        {"hello", "hello"},
        {"", ""},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},  // U+10FFFF, first byte 0xF4
        {"\xf5", std::nullopt},                   // first byte above 0xF4
        {"\xff", std::nullopt},
        {"ab\xc0\xaf", std::nullopt},  // overlong
        {"ab\xed\xa0\x80", std::nullopt},  // surrogate
        {"ab\xe2\x82", std::nullopt},  // truncated sequence followed by NUL
        {std::string("a\0b", 3), std::string("a\0b", 3)},  // inner NUL kept, trailing NULs removed
    };
    for (const TextCase& c : cases) {
        const auto memo = Memo::fromText(c.bytes);
        ASSERT_TRUE(memo.has_value());
        EXPECT_EQ(memo->text(), c.text) << c.bytes;
    }
    EXPECT_FALSE(Memo::fromText(std::string(513, 'x')).has_value());
    EXPECT_EQ(Memo::fromText(std::string(512, 'x'))->text(), std::string(512, 'x'));
}

}  // namespace
}  // namespace sapling
