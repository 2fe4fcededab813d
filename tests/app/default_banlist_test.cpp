/*
 * Pins the built-in ban list, which is remarks without an entry, and checks how parseBanlist turns
 * text into entries line by line, skipping blank and comment lines.
 */
#include "app/default_banlist.h"

#include <gtest/gtest.h>

namespace zentara {
namespace {

TEST(DefaultBanlist, TheBuiltInTextIsTheShippedCommentsAndHoldsNoEntry) {
    EXPECT_EQ(kDefaultBanlistText.size(), 296u);
    // The 38 counts bytes: the dash takes three of them and the newline one.
    EXPECT_EQ(kDefaultBanlistText.substr(0, 38), "# Default Ban List \xE2\x80\x94 Zentara Wallet\n");
    EXPECT_EQ(kDefaultBanlistText.back(), '\n');
    EXPECT_TRUE(parseBanlist(kDefaultBanlistText).empty());
}

TEST(DefaultBanlist, LinesAreTrimmedAndCommentsMustFillTheirLine) {
    struct Case {
        const char* text;
        std::vector<std::string> entries;
    };
    // Just one carriage return goes with the line's end, so "a\r\r\n" yields "a\r"; a last line
    // needs no newline.
    const Case cases[] = {
        {"  10.0.0.0/8 \t\r\n", {"10.0.0.0/8"}},
        {"   # a remark\n", {}},
        {"\t \r\n\n\r\n", {}},
        {"192.0.2.1 # left by hand\n", {"192.0.2.1 # left by hand"}},
        {"198.51.100.7", {"198.51.100.7"}},
        {"a\r\r\nb\n", {"a\r", "b"}},
        {"#10.0.0.1\n203.0.113.42\n\n2001:db8::/32\n", {"203.0.113.42", "2001:db8::/32"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseBanlist(c.text), c.entries);
    }
}

}  // namespace
}  // namespace zentara
