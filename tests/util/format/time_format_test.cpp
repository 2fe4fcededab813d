#include "util/format/time_format.h"

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace zentara::util {
namespace {

// 1970-01-01 13:05:09 UTC (the test main pins TZ=UTC).
constexpr int64_t kAfternoon = 13 * 3600 + 5 * 60 + 9;
constexpr int64_t kMidnight = 86400;  // 1970-01-02 00:00:00

class TimeFormatTest : public ::testing::Test {
protected:
    void TearDown() override { setUse12HourClock(false); }
};

TEST_F(TimeFormatTest, ClockPatterns) {
    struct Case {
        bool twelveHour;
        int64_t time;
        bool withSeconds;
        std::string dateTime;
        std::string timeOfDay;
    };
    const Case cases[] = {
        {false, kAfternoon, true, "1970-01-01 13:05:09", "13:05:09"},
        {false, kAfternoon, false, "1970-01-01 13:05", "13:05"},
        {true, kAfternoon, true, "1970-01-01 01:05:09 PM", "01:05:09 PM"},
        {true, kAfternoon, false, "1970-01-01 01:05 PM", "01:05 PM"},
        {true, kMidnight, false, "1970-01-02 12:00 AM", "12:00 AM"},
        {false, kMidnight, true, "1970-01-02 00:00:00", "00:00:00"},
        {false, 1700000000, true, "2023-11-14 22:13:20", "22:13:20"},
        // Unknown times, and one the C library cannot turn into a calendar date.
        {false, 0, true, "", ""},
        {true, -1, false, "", ""},
        {false, std::numeric_limits<int64_t>::max(), true, "", ""},
    };
    for (const auto& c : cases) {
        setUse12HourClock(c.twelveHour);
        EXPECT_EQ(uses12HourClock(), c.twelveHour);
        EXPECT_EQ(formatDateTime(c.time, c.withSeconds), c.dateTime) << c.time;
        EXPECT_EQ(formatTimeOfDay(c.time, c.withSeconds), c.timeOfDay) << c.time;
    }
}

// Calls `format` with a time `age` seconds before now, retrying when the clock ticked
// during the call, so boundary ages are tested exactly.
template <class Format>
auto atAge(int64_t age, Format format) {
    for (;;) {
        const int64_t now = std::time(nullptr);
        auto result = format(now - age);
        if (std::time(nullptr) == now) return result;
    }
}

TEST_F(TimeFormatTest, RelativeAges) {
    struct Case {
        int64_t age;
        int64_t count;
        AgeUnit unit;
    };
    const Case cases[] = {
        {0, 0, AgeUnit::Seconds},
        {-30, 0, AgeUnit::Seconds},  // a time in the future counts as now
        {59, 59, AgeUnit::Seconds},
        {60, 1, AgeUnit::Minutes},
        {3599, 59, AgeUnit::Minutes},
        {3600, 1, AgeUnit::Hours},
        {86399, 23, AgeUnit::Hours},
        {86400, 1, AgeUnit::Days},
        {86400 * 400 + 5, 400, AgeUnit::Days},
    };
    for (const auto& c : cases) {
        const Age age = atAge(c.age, ageBeforeNow);
        EXPECT_EQ(age.count, c.count) << c.age;
        EXPECT_EQ(age.unit, c.unit) << c.age;
    }
}

}  // namespace
}  // namespace zentara::util
