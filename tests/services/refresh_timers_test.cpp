#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "services/network_refresh_service.h"

namespace zentara::services {
namespace {

using Service = NetworkRefreshService;

TEST(RefreshTimers, IntervalsByPage) {
    struct Case {
        int page;
        Service::RefreshIntervals expected;
    };
    const Case cases[] = {
        {0, {2, 10, 15, 20}},  {1, {3, 10, 5, 20}},   {2, {5, 15, 5, 20}},   {3, {5, 3, 15, 20}},
        {8, {10, 30, 30, 30}}, {10, {5, 15, 15, 5}},  {9, {5, 15, 15, 20}},  {11, {5, 15, 15, 20}},
        {-1, {5, 15, 15, 20}},
    };
    for (const auto& c : cases) {
        const auto got = Service::intervalsForPage(c.page);
        EXPECT_EQ(got.core, c.expected.core) << c.page;
        EXPECT_EQ(got.transactions, c.expected.transactions) << c.page;
        EXPECT_EQ(got.addresses, c.expected.addresses) << c.page;
        EXPECT_EQ(got.peers, c.expected.peers) << c.page;
    }
}

// Runs `seconds` of one-second frames and counts each timer's firings.
std::array<int, 8> run(Service& service, int seconds) {
    std::array<int, 8> fired{};
    for (int s = 0; s < seconds; ++s) {
        service.tickTimers(1.0f);
        for (int t = 0; t < 8; ++t) fired[t] += service.consumeTimer(t) ? 1 : 0;
    }
    return fired;
}

TEST(RefreshTimers, StartValuesThenReducedRefreshThenRestored) {
    Service service;
    auto fired = run(service, 30);
    EXPECT_EQ(fired[0], 6);  // core every 5 s
    EXPECT_EQ(fired[3], 3);  // peers every 10 s
    EXPECT_EQ(fired[4], 0);  // price: 60 s
    EXPECT_EQ(fired[5], 30);
    EXPECT_EQ(fired[6], 2);
    EXPECT_EQ(fired[7], 15);

    service.setIntervals({10, 0, 0, 0});
    fired = run(service, 60);
    EXPECT_EQ(fired[0], 6);
    EXPECT_EQ(fired[1] + fired[2] + fired[3], 0);
    EXPECT_GE(service.timerElapsed(1), 60.0f);

    // Timers kept accumulating, so they fire at once when normal intervals return, then once.
    service.setIntervals(Service::intervalsForPage(0));
    EXPECT_TRUE(service.isTimerDue(1));
    EXPECT_TRUE(service.consumeTimer(2));
    EXPECT_EQ(service.timerElapsed(2), 0.0f);
    EXPECT_FALSE(service.consumeTimer(2));
}

TEST(RefreshTimers, EdgesOfTheAccumulators) {
    Service service;
    service.setIntervals({0, 0, 15, 0});
    service.tickTimers(15.0f);
    EXPECT_TRUE(service.consumeTimer(2));  // exactly the interval fires
    service.tickTimers(-0.5f);
    service.tickTimers(std::nanf(""));
    EXPECT_EQ(service.timerElapsed(2), 0.0f);
    EXPECT_FALSE(service.isTimerDue(8));
    EXPECT_FALSE(service.consumeTimer(-1));
    EXPECT_EQ(service.timerInterval(9), 0.0f);
    EXPECT_EQ(service.timerInterval(7), 2.0f);

    service.makeTimerDue(Service::RefreshTimer::OperationStatus);
    EXPECT_TRUE(service.isTimerDue(7));
    EXPECT_TRUE(service.isTimerDue(7));  // a check alone consumes nothing
    service.setIntervals({-3, 10, 15, 20});
    service.makeTimerDue(0);
    EXPECT_EQ(service.timerElapsed(0), 0.0f);
    EXPECT_FALSE(service.isTimerDue(0));  // an interval of 0 or less never fires

    service.makeCoreTimersDue();
    EXPECT_TRUE(service.isTimerDue(1));
    EXPECT_TRUE(service.isTimerDue(2));
    EXPECT_FALSE(service.isTimerDue(3));
    service.setTimerElapsed(6, -4.0f);
    EXPECT_EQ(service.timerElapsed(6), 0.0f);
    service.setTimerElapsed(42, 3.0f);  // out of range addresses timer 0
    EXPECT_EQ(service.timerElapsed(0), 3.0f);
}

}  // namespace
}  // namespace zentara::services
