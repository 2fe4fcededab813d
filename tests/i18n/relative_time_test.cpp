#include "i18n/relative_time.h"

#include <cstdint>
#include <ctime>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "i18n/i18n.h"

namespace zentara {
namespace {

// formatRelativeTime of a time `age` seconds before now, retrying when the clock ticked during
// the call, so boundary ages are tested exactly.
std::string atAge(int64_t age) {
    for (;;) {
        const int64_t now = std::time(nullptr);
        std::string text = formatRelativeTime(now - age);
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
    };
    const Case cases[] = {
        {0, "0 seconds ago"},
        {-30, "0 seconds ago"},  // a time in the future counts as now
        {59, "59 seconds ago"},
        {60, "1 minutes ago"},
        {3599, "59 minutes ago"},
        {3600, "1 hours ago"},
        {86399, "23 hours ago"},
        {86400, "1 days ago"},
        {86400 * 400 + 5, "400 days ago"},
    };
    for (const auto& c : cases) EXPECT_EQ(atAge(c.age), c.translated) << c.age;
    for (int64_t unknown : {int64_t{0}, int64_t{-5}}) EXPECT_EQ(formatRelativeTime(unknown), "");
}

TEST_F(RelativeTimeTest, LongTranslationIsCutAt47Bytes) {
    I18n::instance().mergeTranslations(nlohmann::ordered_json{
        {"time_days_ago", "vor %d Tagen, also wirklich schon sehr sehr sehr lange her"}});
    const std::string text = atAge(86400 * 3);
    EXPECT_EQ(text, "vor 3 Tagen, also wirklich schon sehr sehr sehr");
    EXPECT_EQ(text.size(), 47u);
}

TEST_F(RelativeTimeTest, TranslatedTextIsNeverAPrintfFormat) {
    // Accepted by the loader (the signature is still one integer), and harmless here.
    I18n::instance().mergeTranslations(nlohmann::ordered_json{{"time_hours_ago", "%%n %5d h"}});
    EXPECT_EQ(atAge(7200), "%n     2 h");
}

}  // namespace
}  // namespace zentara
