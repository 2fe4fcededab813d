/*
 * Checks how dates are written in the language currently loaded, whether they come as a std::tm,
 * as seconds since the epoch or as the text a compiler puts in __DATE__. The language lives in the
 * one shared I18n instance, so a test loads a language first and formats afterwards. The fixture
 * puts the English table back when a test ends, so the choice does not carry over.
 */
#include "i18n/date_text.h"

#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace zentara {
namespace {

class DateTextTest : public ::testing::Test {
protected:
    void TearDown() override { I18n::instance().loadEnglishDefaults(); }
};

// Each language names the month and puts the parts of a date in its own order.
TEST_F(DateTextTest, MonthsByNameInTheOrderOfEachLanguage) {
    std::tm june{};
    // std::tm counts years from 1900 and months from 0, so 125 and 5 mean June 2025.
    june.tm_year = 2025 - 1900;
    june.tm_mon = 5;
    june.tm_mday = 3;
    struct Case {
        const char* language;
        const char* monthDay;
        const char* monthDayYear;
        const char* monthYear;
    };
    const Case cases[] = {
        {"en", "Jun 3", "Jun 3, 2025", "Jun 2025"},
        {"ru", "3 июн.", "3 июн. 2025", "июн. 2025 г."},
        {"de", "3. Juni", "3. Juni 2025", "Juni 2025"},
        {"fr", "3 juin", "3 juin 2025", "juin 2025"},
        {"zh", "6月3日", "2025年6月3日", "2025年6月"},
        {"ko", "6월 3일", "2025년 6월 3일", "2025년 6월"},
    };
    for (const Case& c : cases) {
        // A failed load must stop the test, or the comparisons below would run against the
        // previous language.
        ASSERT_TRUE(I18n::instance().loadLanguage(c.language)) << c.language;
        EXPECT_EQ(formatNamedDate(june, NamedDate::MonthDay), c.monthDay) << c.language;
        EXPECT_EQ(formatNamedDate(june, NamedDate::MonthDayYear), c.monthDayYear) << c.language;
        EXPECT_EQ(formatNamedDate(june, NamedDate::MonthYear), c.monthYear) << c.language;
    }
}

TEST_F(DateTextTest, EveryMonthHasItsNameAndATimeIsReadInLocalTime) {
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
    const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int month = 0; month < 12; ++month) {
        std::tm date{};
        date.tm_year = 124;
        date.tm_mon = month;
        date.tm_mday = 28;
        EXPECT_EQ(formatNamedDate(date, NamedDate::MonthYear), std::string(names[month]) + " 2024");
    }
    // 2023-11-14 22:13:20 UTC; the tests run in UTC.
    EXPECT_EQ(formatNamedDate(int64_t{1700000000}, NamedDate::MonthDayYear), "Nov 14, 2023");
    // A negative time gives empty text, not a date in 1969.
    EXPECT_EQ(formatNamedDate(int64_t{-1}, NamedDate::MonthDay), "");
}

// The About dialog's build date, written by the compiler in English, shown as the language writes it.
TEST_F(DateTextTest, TheCompilersDateReadsInTheLanguage) {
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
    EXPECT_EQ(formatCompilerDate("Dec 28 2026"), "Dec 28, 2026");
    // __DATE__ pads a one-digit day with a space; the padding must not reach the result.
    EXPECT_EQ(formatCompilerDate("Jan  5 2027"), "Jan 5, 2027");
    // Text that does not parse comes back unchanged: nothing at all, a full month name, an unknown
    // month, a letter in the day or year, and day 0.
    for (const char* odd : {"", "December 28 2026", "Abc 28 2026", "Dec 2x 2026", "Dec 28 20x6", "Dec 00 2026"}) {
        EXPECT_EQ(formatCompilerDate(odd), odd);
    }
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    EXPECT_EQ(formatCompilerDate("Dec 28 2026"), "28 дек. 2026");
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    EXPECT_EQ(formatCompilerDate("Mar  5 2026"), "5. März 2026");
}

}  // namespace
}  // namespace zentara
