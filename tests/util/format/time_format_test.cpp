#include "util/format/time_format.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "i18n/i18n.h"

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
std::string atAge(int64_t age, const std::function<std::string(int64_t)>& format) {
    for (;;) {
        const int64_t now = std::time(nullptr);
        std::string text = format(now - age);
        if (std::time(nullptr) == now) return text;
    }
}

TEST_F(TimeFormatTest, RelativeAges) {
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
    struct Case {
        int64_t age;
        std::string translated;
        std::string compact;
    };
    const Case cases[] = {
        {0, "0 seconds ago", "0s ago"},
        {-30, "0 seconds ago", "0s ago"},  // a time in the future counts as now
        {59, "59 seconds ago", "59s ago"},
        {1, "1 second ago", "1s ago"},
        {60, "1 minute ago", "1m ago"},
        {119, "1 minute ago", "1m ago"},
        {120, "2 minutes ago", "2m ago"},
        {3599, "59 minutes ago", "59m ago"},
        {3600, "1 hour ago", "1h ago"},
        {86399, "23 hours ago", "23h ago"},
        {86400, "1 day ago", "1d ago"},
        {86400 * 400 + 5, "400 days ago", "400d ago"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(atAge(c.age, formatRelativeTime), c.translated) << c.age;
        EXPECT_EQ(atAge(c.age, formatRelativeTimeShort), c.compact) << c.age;
    }
    for (int64_t unknown : {int64_t{0}, int64_t{-5}}) {
        EXPECT_EQ(formatRelativeTime(unknown), "");
        EXPECT_EQ(formatRelativeTimeShort(unknown), "");
    }
}

// Both forms in the user's language, each count in its own plural form.
TEST_F(TimeFormatTest, RelativeAgesInTheCarriedLanguages) {
    struct Case {
        const char* language;
        int64_t age;
        std::string translated;
        std::string compact;
    };
    const Case cases[] = {
        {"de", 60, "vor 1 Minute", "vor 1 Min."},
        {"de", 360, "vor 6 Minuten", "vor 6 Min."},
        {"de", 86400, "vor 1 Tag", "vor 1 T."},
        {"fr", 0, "il y a 0 seconde", "il y a 0 s"},
        {"fr", 7200, "il y a 2 heures", "il y a 2 h"},
        {"pt", 60, "há 1 minuto", "há 1 min"},
        {"es", 3600, "hace 1 hora", "hace 1 h"},
        {"ru", 60, "1 минуту назад", "1 мин назад"},
        {"ru", 180, "3 минуты назад", "3 мин назад"},
        {"ru", 660, "11 минут назад", "11 мин назад"},
        {"ru", 86400 * 22, "22 дня назад", "22 дн. назад"},
        {"ja", 60, "1 分前", "1分前"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(I18n::instance().loadLanguage(c.language)) << c.language;
        EXPECT_EQ(atAge(c.age, formatRelativeTime), c.translated) << c.language << " " << c.age;
        EXPECT_EQ(atAge(c.age, formatRelativeTimeShort), c.compact) << c.language << " " << c.age;
    }
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
}

TEST_F(TimeFormatTest, LongTranslationIsCutAt47Bytes) {
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
    I18n::instance().mergeTranslations(nlohmann::ordered_json{
        {"time_days_ago", "vor %d Tagen, also wirklich schon sehr sehr sehr lange her"}});
    const std::string text = atAge(86400 * 3, formatRelativeTime);
    EXPECT_EQ(text, "vor 3 Tagen, also wirklich schon sehr sehr sehr");
    EXPECT_EQ(text.size(), 47u);
    // A cut never splits a character: the text stays valid UTF-8.
    I18n::instance().mergeTranslations(nlohmann::ordered_json{
        {"time_days_ago", "%d дня назад, то есть уже очень давно"}, {"time_days_ago_short", "%d дн. назад, очень давно"}});
    EXPECT_EQ(atAge(86400 * 3, formatRelativeTime), "3 дня назад, то есть уже оч");
    EXPECT_EQ(atAge(86400 * 3, formatRelativeTimeShort), "3 дн. назад, очень ");
    I18n::instance().loadEnglishDefaults();
}

TEST_F(TimeFormatTest, TranslatedTextIsNeverAPrintfFormat) {
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
    // Accepted by the loader (the signature is still one integer), and harmless here.
    I18n::instance().mergeTranslations(nlohmann::ordered_json{{"time_hours_ago", "%%n %5d h"}});
    EXPECT_EQ(atAge(7200, formatRelativeTime), "%n     2 h");
    I18n::instance().loadEnglishDefaults();
}

}  // namespace
}  // namespace zentara::util
