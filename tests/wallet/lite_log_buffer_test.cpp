/*
 * Fills the shared log buffer past its limit and checks which lines remain, then checks how a
 * reader picks out lines it has not seen by comparing append counts.
 */
#include "wallet/lite_log_buffer.h"

#include <gtest/gtest.h>

#include <regex>

namespace zentara::wallet {
namespace {

TEST(LiteLogBuffer, KeepsTheLast500TimeStampedLines) {
    auto& log = LiteLogBuffer::instance();
    // The buffer is shared by the process, so counts are compared with this starting value.
    const std::uint64_t before = log.appendedCount();
    log.append("");
    auto lines = log.snapshot();
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]  "))) << lines.back();
    for (int i = 1; i <= 501; ++i) log.append("line " + std::to_string(i));
    lines = log.snapshot();
    ASSERT_EQ(lines.size(), 500u);
    EXPECT_EQ(lines.front().substr(10), "line 2");
    EXPECT_EQ(lines.back().substr(10), "line 501");
    EXPECT_EQ(log.appendedCount(), before + 502);
}

TEST(LiteLogBuffer, ReaderGetsOnlyNewLinesOrEverythingWhenItFellBehind) {
    std::vector<std::string> kept;
    for (int i = 0; i < 500; ++i) kept.push_back(std::to_string(i));
    // Seen 10 of 15: the last five of 500 kept lines, from "495". With 800 appended, 790 are new
    // but only 500 remain.
    auto fresh = liteLogLinesSince(kept, 10, 15);
    ASSERT_EQ(fresh.size(), 5u);
    EXPECT_EQ(fresh.front(), "495");
    EXPECT_EQ(liteLogLinesSince(kept, 10, 800).size(), 500u);
    EXPECT_EQ(liteLogLinesSince(kept, 0, 500).size(), 500u);
}

}  // namespace
}  // namespace zentara::wallet
