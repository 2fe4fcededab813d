/*
 * Checks the functions that turn sync, network, alert, transaction and shutdown state into short
 * status texts, along with the helpers that shorten text by whole UTF-8 characters. Most cases
 * compare one call with its exact text. The expected words are English except where a test loads
 * another language into the shared I18n instance, so that test must switch back. The rate
 * estimator is the exception among the calls: it remembers earlier samples, and its steps must run
 * in time order.
 */
#include "ui/shell/status_text.h"

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace zentara::ui {
namespace {

TEST(StatusText, SyncLineWithEstimate) {
    // 1234 blocks at 10 a second take 123.4 s, shown as 2m 3s. The next case, 0.5 s, is cut to 0s.
    EXPECT_EQ(syncingText(0.5, 1234, 10), "Syncing 50.0% (1234 left, 10 blk/s, ~2m 3s)");
    EXPECT_EQ(syncingText(0.5, 5, 10), "Syncing 50.0% (5 left, 10 blk/s, ~0s)");
    // At 0.1 blocks a second both the rate and the estimate are left out, rather than promising
    // 400 s.
    EXPECT_EQ(syncingText(0.25, 40, 0.1), "Syncing 25.0% (40 left)");
}

TEST(StatusText, TheOverlaySaysNothingOfASyncWhoseChainHeightIsUnknown) {
    EXPECT_EQ(overlaySyncText(0.125, 100, 800), "Syncing 12.5% — Block 100 / 800");
    EXPECT_EQ(overlaySyncText(0, 0, 0), "");
}

// The App's own word for no connection reads in the user's language; a node's message as it came.
TEST(StatusText, TheStatusLineSaysDisconnectedInTheUsersLanguage) {
    EXPECT_EQ(statusLineText(kDisconnectedStatus), "Disconnected");
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    EXPECT_EQ(statusLineText(kDisconnectedStatus), "Отключено");
    EXPECT_EQ(statusLineText("Connection refused"), "Connection refused");
    // The units of a duration follow the loaded language too, not just the status words.
    EXPECT_EQ(formatEta(123), "2 мин 3 с");
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    EXPECT_EQ(statusLineText(kDisconnectedStatus), "Getrennt");
    // The instance outlives this test, and later ones in the same process expect English text.
    I18n::instance().loadLanguage("en");
}

TEST(StatusText, EtaFormats) {
    EXPECT_EQ(formatEta(59), "59s");
    EXPECT_EQ(formatEta(60), "1m 0s");
    EXPECT_EQ(formatEta(3600), "1h 0m");
    // 7322 s is 2 h 2 min 2 s; from an hour up the seconds are dropped.
    EXPECT_EQ(formatEta(7322), "2h 2m");
}

TEST(StatusText, RateEstimatorSmoothsAndDecays) {
    SyncRateEstimator rate;
    // The first sample has nothing to be compared with, so the rate is 0. The next gains 20 blocks
    // in 2 s, which gives 10.
    EXPECT_EQ(rate.observe(100, 10), 0);
    EXPECT_DOUBLE_EQ(rate.observe(120, 12), 10);
    EXPECT_DOUBLE_EQ(rate.observe(140, 14), 10);
    EXPECT_DOUBLE_EQ(rate.observe(140, 20), 10);  // no progress, not yet 10 s
    // 10.5 s without a new block halve the rate, and another 10.5 s halve it again to 2.5, so a
    // stalled sync fades instead of keeping its old speed.
    EXPECT_DOUBLE_EQ(rate.observe(140, 24.5), 5);
    EXPECT_DOUBLE_EQ(rate.observe(140, 35), 2.5);
}

TEST(StatusText, NetworkRateUnits) {
    EXPECT_EQ(networkHashrateText(1000), "Net: 1.00 KH/s");
    EXPECT_EQ(networkHashrateText(999), "Net: 999.0 H/s");
    EXPECT_EQ(networkHashrateText(2.5e9), "Net: 2.50 GH/s");
}

TEST(StatusText, EllipsisSteps) {
    EXPECT_STREQ(animatedEllipsis(0.1), ".");
    EXPECT_STREQ(animatedEllipsis(0.6), "..");
    EXPECT_STREQ(animatedEllipsis(1.2), "...");
    EXPECT_STREQ(animatedEllipsis(1.7), "");
}

TEST(StatusText, UnreadDotTakesTheWorstNewLevel) {
    // The newest level comes last, and 10 - 6 = 4 are new: 2, 2, 2 and 3. In the next case three
    // are new, so the leading 3 is already read and does not count.
    EXPECT_EQ(unreadAlertLevel({0, 2, 2, 2, 3}, 10, 6), 3);
    EXPECT_EQ(unreadAlertLevel({3, 2, 2, 2}, 10, 7), 2);
    // A single new entry of level 1 is reported as 0, while -1 means that there is nothing to
    // show.
    EXPECT_EQ(unreadAlertLevel({3, 1}, 10, 9), 0);
    EXPECT_EQ(unreadAlertLevel({3, 1}, 10, 10), -1);
    EXPECT_EQ(unreadAlertLevel({}, 10, 2), -1);
}

TEST(StatusText, TransactionProgressOrder) {
    // Submitting wins although two operations are pending as well. Fields not named in the braces
    // keep their defaults.
    EXPECT_EQ(transactionProgressText({.sendsSubmitting = 1, .pendingOperations = 2}), "Submitting transaction to daemon");
    EXPECT_EQ(transactionProgressText({.pendingOperations = 2}), "Waiting for operation (2)");
    EXPECT_EQ(transactionProgressText({.historyDirty = true}), "Refreshing history");
    EXPECT_EQ(transactionProgressText({}), "Finalizing transaction");
}

TEST(StatusText, ShutdownElapsed) {
    EXPECT_EQ(shutdownElapsedText(1.5f), "1 second");
    // Parts of a second are cut, not rounded, so 59.9 does not become 60.
    EXPECT_EQ(shutdownElapsedText(59.9f), "59 seconds");
    EXPECT_EQ(shutdownElapsedText(60), "1 min 0 sec");
}

}  // namespace
}  // namespace zentara::ui

namespace zentara::ui {
namespace {

TEST(StatusText, PopsWholeUtf8Characters) {
    // The last two characters take two and three bytes. Removing a single byte would leave broken
    // UTF-8, so the pop goes back to the character's first byte.
    std::string text = "ab\xC2\xB7\xE2\x80\xA6";
    popLastCharacter(text);
    EXPECT_EQ(text, "ab\xC2\xB7");
    popLastCharacter(text);
    EXPECT_EQ(text, "ab");
    std::string empty;
    popLastCharacter(empty);
    EXPECT_EQ(empty, "");
}

}  // namespace
}  // namespace zentara::ui

namespace zentara::ui {
namespace {

// Every byte one unit wide, so the room is a byte count.
float byteWidth(const std::string& text) { return static_cast<float>(text.size()); }

TEST(StatusText, BannerDetailShortensWholeCharacters) {
    // The lead takes 4 bytes and the ellipsis 3, both counted against the room. Shortened text
    // therefore needs at least 7.
    const std::string lead = "\xC2\xB7  ";
    const std::string ellipsis = "\xE2\x80\xA6";
    EXPECT_EQ(bannerDetailText("disk full", 100, byteWidth), lead + "disk full");
    // "é" is two bytes: the cut never leaves half of it.
    EXPECT_EQ(bannerDetailText("ab\xC3\xA9" "cdef", 10, byteWidth), lead + "ab" + ellipsis);
    // Room 8 leaves one byte for the text, and room 7 leaves none, so the ellipsis stands alone.
    EXPECT_EQ(bannerDetailText("abcdefghij", 8, byteWidth), lead + "a" + ellipsis);
    EXPECT_EQ(bannerDetailText("abcdefghij", 7, byteWidth), lead + ellipsis);
    // With too little room even for the lead and the ellipsis, the result is empty.
    EXPECT_EQ(bannerDetailText("abc", 1, byteWidth), "");
}

}  // namespace
}  // namespace zentara::ui
