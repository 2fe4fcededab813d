#include "util/format/text_format.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace zentara::util {
namespace {

const std::string kTxid = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

TEST(TruncateMiddle, Table) {
    struct Case {
        std::string text;
        int maxLen;
        std::string expected;
    };
    const Case cases[] = {
        {kTxid, 20, "01234567...89abcdef"},
        {kTxid, 10, "012...def"},
        {kTxid, 11, "0123...cdef"},
        {kTxid, 3, kTxid},
        {kTxid, 0, kTxid},
        {kTxid, -7, kTxid},
        {kTxid, 64, kTxid},
        {kTxid, 63, kTxid.substr(0, 30) + "..." + kTxid.substr(34)},
        {"abcd", 4, "abcd"},
        {"abcde", 4, "..."},  // n = 0: only the ellipsis is left
        {"", 10, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(truncateMiddle(c.text, c.maxLen), c.expected) << c.text << " " << c.maxLen;
}

TEST(TruncateKeepEnds, Table) {
    struct Case {
        std::string text;
        int head;
        int tail;
        std::string expected;
    };
    const Case cases[] = {
        {"abcdefghijklm", 6, 4, "abcdefghijklm"},   // 13 bytes: kept
        {"abcdefghijklmn", 6, 4, "abcdef...klmn"},  // 14 bytes: 13
        {"abcdefghij", 0, 0, "..."},
        {"abcdefghij", 0, 3, "...hij"},
        {"abc", 0, 0, "abc"},
        {"abcdefghij", -5, 2, "...ij"},
        {"", 1, 1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(truncateKeepEnds(c.text, c.head, c.tail), c.expected) << c.text;
}

// Whatever the length: the shortening rules of the pages decide first whether to cut at all.
TEST(JoinEnds, Table) {
    struct Case {
        std::string text;
        std::size_t head;
        std::size_t tail;
        std::string ellipsis;
        std::string expected;
    };
    const Case cases[] = {
        {"abcdefghij", 3, 2, "...", "abc...ij"},
        {"abcdefghij", 3, 2, "\xE2\x80\xA6", "abc\xE2\x80\xA6ij"},
        {"abcdef", 4, 4, "...", "abcd...cdef"},         // the halves may overlap
        {"abcdef", 10, 10, "...", "abcdef...abcdef"},   // a count past the length takes it all
        {"abcdef", 0, 0, "...", "..."},
        {"", 2, 2, "...", "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(joinEnds(c.text, c.head, c.tail, c.ellipsis), c.expected) << c.text;
    EXPECT_EQ(joinEnds("abcdefghij", 2, 2), "ab...ij");
}

TEST(ProgressDots, ThreeStepsASecondInTurn) {
    struct Case {
        double seconds;
        const char* dots;
    };
    const Case cases[] = {
        {0.0, ""},  {0.33, ""}, {0.34, "."}, {0.67, ".."}, {1.0, "..."}, {1.34, ""},
        {1.7, "."}, {100.0, ""}, {-0.5, ""}, {std::numeric_limits<double>::infinity(), ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(progressDots(c.seconds), c.dots) << c.seconds;
}

TEST(ContainsIgnoreCase, Table) {
    struct Case {
        std::string haystack;
        std::string needle;
        bool expected;
    };
    const Case cases[] = {
        {"", "", true},
        {"abc", "", true},
        {"", "a", false},
        {"ab", "abc", false},
        {"Send to Exchange", "exCHANGE", true},
        {"Send to Exchange", "to  ex", false},
        {"zs1ABC", "ZS1abc", true},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\xA9", false},  // only ASCII letters fold
        {"aaab", "aab", true},
    };
    for (const auto& c : cases) EXPECT_EQ(containsIgnoreCase(c.haystack, c.needle), c.expected) << c.haystack << "/" << c.needle;
}

TEST(FormatFileSize, Table) {
    struct Case {
        uint64_t bytes;
        std::string expected;
    };
    const Case cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {1073741823, "1024.00 MB"},
        {1073741824, "1.00 GB"},
        {47958396, "45.74 MB"},
        {UINT64_MAX, "17179869184.00 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatFileSize(c.bytes), c.expected) << c.bytes;
}

}  // namespace
}  // namespace zentara::util
