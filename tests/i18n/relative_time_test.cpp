#include "i18n/relative_time.h"

#include <cstdint>
#include <ctime>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "i18n/i18n.h"

namespace zentara {
namespace {

// Calls `format` with a time `age` seconds before now, retrying when the clock ticked during
// the call, so boundary ages are tested exactly.
std::string atAge(int64_t age, std::string (*format)(int64_t)) {
    for (;;) {
        const int64_t now = std::time(nullptr);
        std::string text = format(now - age);
        if (std::time(nullptr) == now) return text;
    }
}

class RelativeTimeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(I18n::instance().loadLanguage("en")); }
    void TearDown() override { I18n::instance().loadEnglishDefaults(); }
};

TEST_F(RelativeTimeTest, Ages) {
    struct Case {
        int64_t age;
        std::string translated;
        std::string compact;
    };
    const Case cases[] = {
        {0, "0 seconds ago", "0s ago"},
        {-30, "0 seconds ago", "0s ago"},  // a time in the future counts as now
        {1, "1 second ago", "1s ago"},
        {59, "59 seconds ago", "59s ago"},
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
TEST_F(RelativeTimeTest, AgesInTheCarriedLanguages) {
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
}

// A span of time in the units of the user's language: hours and minutes from an hour on, minutes
// and seconds from a minute on.
TEST_F(RelativeTimeTest, ShortDurationsInTheUsersUnits) {
    struct Case {
        const char* language;
        int64_t seconds;
        std::string text;
    };
    const Case cases[] = {
        {"en", 0, "0s"},        {"en", -5, "0s"},         {"en", 59, "59s"},           {"en", 60, "1m 0s"},
        {"en", 3599, "59m 59s"}, {"en", 3600, "1h 0m"},   {"en", 7322, "2h 2m"},       {"ru", 45, "45 с"},
        {"ru", 123, "2 мин 3 с"}, {"ru", 7322, "2 ч 2 мин"}, {"de", 123, "2 min 3 s"}, {"ja", 123, "2分3秒"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(I18n::instance().loadLanguage(c.language)) << c.language;
        EXPECT_EQ(formatShortDuration(c.seconds), c.text) << c.language << " " << c.seconds;
    }
}

TEST_F(RelativeTimeTest, LongTranslationIsCutAt47Bytes) {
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
}

TEST_F(RelativeTimeTest, TranslatedTextIsNeverAPrintfFormat) {
    // Accepted by the loader (the signature is still one integer), and harmless here.
    I18n::instance().mergeTranslations(nlohmann::ordered_json{{"time_hours_ago", "%%n %5d h"}});
    EXPECT_EQ(atAge(7200, formatRelativeTime), "%n     2 h");
}

}  // namespace
}  // namespace zentara
