#include "ui/widgets/notifications.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/log_capture.h"
#include "ui/schema/ui_schema.h"

namespace zentara::ui {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

// A fresh queue on a clock the test moves by hand.
class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UISchema::instance().loadFromString("[components.notifications]\n"
                                                        "duration-info = { size = 1.0 }\n",
                                                        "notifications-test"));
        n.monotonicNs = [this] { return now; };
        n.wallSeconds = [] { return std::int64_t{1'700'000'000}; };
    }
    Notifications n;
    std::int64_t now = 100 * kSecond;
};

TEST_F(NotificationsTest, SixInfoPushesLeaveTheFiveNewest) {
    for (int i = 0; i < 6; ++i) n.info("m" + std::to_string(i));
    ASSERT_EQ(n.activeToasts.size(), 5u);
    EXPECT_EQ(n.activeToasts.front().message, "m1");
    EXPECT_EQ(n.activeToasts.back().message, "m5");
}

// What no longer holds leaves the screen, shown or still waiting, and stays in the history;
// another text, or one that only contains it, stays on.
TEST_F(NotificationsTest, AWithdrawnTextLeavesTheScreenAndStaysInTheHistory) {
    n.warning("not known");
    ASSERT_NE(n.selectToast(now), nullptr);
    n.info("other");
    n.warning("not known");
    n.warning("not known yet");
    n.withdraw("not known");
    ASSERT_EQ(n.activeToasts.size(), 2u);
    EXPECT_EQ(n.activeToasts.front().message, "other");
    EXPECT_EQ(n.activeToasts.back().message, "not known yet");
    ASSERT_NE(n.selectToast(now), nullptr);
    EXPECT_EQ(n.selectToast(now)->message, "not known yet");
    EXPECT_EQ(n.history.size(), 4u);
    n.withdraw("");
    EXPECT_EQ(n.activeToasts.size(), 2u);
}

TEST_F(NotificationsTest, HistoryKeepsTheLastHundred) {
    for (int i = 0; i < 101; ++i) n.success("s" + std::to_string(i));
    EXPECT_EQ(n.history.size(), 100u);
    EXPECT_EQ(n.pushCount, 101u);
    EXPECT_EQ(n.history.front().message, "s1");
    EXPECT_EQ(n.history.back().timestamp, 1'700'000'000);
}

TEST_F(NotificationsTest, ErrorsAndWarningsAreLoggedAndHandedToTheSink) {
    std::vector<std::pair<std::string, bool>> sunk;
    n.logSink = [&](const std::string& text, bool isError) { sunk.emplace_back(text, isError); };
    test::LogCapture log;
    n.error("boom", -1);
    n.warning("careful");
    n.success("fine");
    EXPECT_TRUE(log.has("[ERROR] Notification: boom"));
    EXPECT_TRUE(log.has("[WARN] Notification: careful"));
    EXPECT_FALSE(log.has("[INFO]"));
    const std::vector<std::pair<std::string, bool>> expected = {{"[ERROR] boom", true}, {"[WARN] careful", false}};
    EXPECT_EQ(sunk, expected);
}

TEST_F(NotificationsTest, DefaultDurationsComeFromTheSchema) {
    n.info("a");
    n.success("b");
    n.error("c");
    n.warning("d", 20.0f);
    EXPECT_FLOAT_EQ(n.activeToasts[0].durationSeconds, 1.0f);
    EXPECT_FLOAT_EQ(n.activeToasts[1].durationSeconds, 2.5f);
    EXPECT_FLOAT_EQ(n.activeToasts[2].durationSeconds, 4.0f);
    EXPECT_FLOAT_EQ(n.activeToasts[3].durationSeconds, 20.0f);
    EXPECT_FLOAT_EQ(Notifications::durationFor("duration-warning", 3.5f), 3.5f);
}

TEST_F(NotificationsTest, ZeroDurationExpiresAtTheNextFrame) {
    n.info("gone", 0.0f);
    EXPECT_FALSE(n.hasActiveToasts());
    now += kSecond / 60;
    EXPECT_EQ(n.selectToast(now), nullptr);
    EXPECT_TRUE(n.activeToasts.empty());
}

// An error behind a newer info toast is neither hidden nor dropped: it takes the pill first and
// runs its four seconds from there.
TEST_F(NotificationsTest, AnErrorIsShownForItsWholeDurationBeforeItGoes) {
    n.error("boom");
    n.info("later");
    Toast* shown = n.selectToast(now);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->message, "boom");

    for (int i = 0; i < 5; ++i) n.info("flood " + std::to_string(i), 10.0f);
    ASSERT_EQ(n.activeToasts.size(), 5u);
    EXPECT_EQ(n.activeToasts.front().message, "boom");

    now += 3 * kSecond;
    EXPECT_EQ(n.selectToast(now)->message, "boom");
    EXPECT_TRUE(n.hasActiveToasts());
    now += kSecond;
    // Expired now; the newest live info toast is back on the pill.
    Toast* next = n.selectToast(now);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->message, "flood 4");
    EXPECT_EQ(n.activeToasts.size(), 4u);
}

TEST_F(NotificationsTest, UnseenWarningsQueueOneAfterAnother) {
    n.warning("first");
    n.warning("second");
    EXPECT_EQ(n.selectToast(now)->message, "first");
    now += 3 * kSecond;
    EXPECT_EQ(n.selectToast(now)->message, "first");
    now += kSecond;
    Toast* second = n.selectToast(now);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->message, "second");
    // Its lifetime started when it came up, not at its push.
    now += 3 * kSecond;
    EXPECT_EQ(n.selectToast(now)->message, "second");
}

TEST_F(NotificationsTest, AFloodOfErrorsIsStillBounded) {
    for (int i = 0; i < 50; ++i) n.error("e" + std::to_string(i));
    EXPECT_EQ(n.activeToasts.size(), Notifications::kMaxQueued);
    EXPECT_EQ(n.activeToasts.back().message, "e49");
}

TEST_F(NotificationsTest, OnlyTheNewestInfoShowsAndOlderOnesLeaveInOrder) {
    n.info("old", 4.0f);
    now += kSecond / 10;
    n.info("new", 1.0f);
    EXPECT_EQ(n.selectToast(now)->message, "new");
    now += 2 * kSecond;
    // The newer one ran out first; the older one stays queued (and live) until it expires too.
    EXPECT_TRUE(n.hasActiveToasts());
    EXPECT_EQ(n.selectToast(now)->message, "new");
    now += 2 * kSecond;
    EXPECT_EQ(n.selectToast(now), nullptr);
}

}  // namespace
}  // namespace zentara::ui
