/*
 * Checks the plural rules behind counted texts. pluralForm maps a language and a count to a form,
 * pluralVariants lists the forms for which a language has separate keys, and pluralSuffix and
 * pluralBaseKey convert between a base key and its variants. The base form has no suffix, so the
 * plain key serves it.
 */
#include "i18n/plural.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentara {
namespace {

TEST(PluralForm, EachLanguageSplitsCountsByItsOwnRule) {
    constexpr PluralForm O = PluralForm::One;
    constexpr PluralForm F = PluralForm::Few;
    constexpr PluralForm X = PluralForm::Other;
    struct Case {
        const char* language;
        std::vector<long long> counts;
        std::vector<PluralForm> forms;
    };
    // Negative counts go by their magnitude: -1 is One in English, and -3 is Few in Russian as 3
    // would be.
    const Case cases[] = {
        {"en", {0, 1, 2, 11, 21, -1}, {X, O, X, X, X, O}},
        {"de", {0, 1, 2, 101}, {X, O, X, X}},
        {"es", {0, 1, 2}, {X, O, X}},
        // French and Brazilian Portuguese say "0 minute" as they say "1 minute".
        {"fr", {0, 1, 2, 100}, {O, O, X, X}},
        {"pt", {0, 1, 2}, {O, O, X}},
        // Russian: 1, 21, 101 take one; 2-4, 22-24 few; 5-20, 11-14 and the rest the base form.
        {"ru", {0, 1, 2, 4, 5, 11, 12, 14, 20, 21, 22, 25, 101, 111, 112, 122, -3},
         {X, O, F, F, X, X, X, X, X, O, F, X, O, X, X, F, F}},
        {"ja", {0, 1, 2}, {X, X, X}},
        {"ko", {1}, {X}},
        {"zh", {1}, {X}},
        // A code outside the list counts as English.
        {"it", {1, 2}, {O, X}},
    };
    for (const Case& c : cases) {
        // The loop below indexes forms by the length of counts, so a shorter list would be read
        // past its end.
        ASSERT_EQ(c.counts.size(), c.forms.size()) << c.language;
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            EXPECT_EQ(pluralForm(c.language, c.counts[i]), c.forms[i]) << c.language << " " << c.counts[i];
        }
    }
    // The smallest count has no positive counterpart; its magnitude ends in 8.
    EXPECT_EQ(pluralForm("en", LLONG_MIN), PluralForm::Other);
    // The magnitude ends in 08, which is the base form in Russian too. Negating this value as a
    // long long would overflow.
    EXPECT_EQ(pluralForm("ru", LLONG_MIN), PluralForm::Other);
}

TEST(PluralForm, VariantsSuffixesAndBaseKeys) {
    EXPECT_EQ(pluralVariants("en"), std::vector<PluralForm>{PluralForm::One});
    EXPECT_EQ(pluralVariants("fr"), std::vector<PluralForm>{PluralForm::One});
    EXPECT_EQ(pluralVariants("ru"), (std::vector<PluralForm>{PluralForm::One, PluralForm::Few}));
    EXPECT_TRUE(pluralVariants("ja").empty());
    EXPECT_EQ(pluralSuffix(PluralForm::One), "_one");
    EXPECT_EQ(pluralSuffix(PluralForm::Few), "_few");
    EXPECT_EQ(pluralSuffix(PluralForm::Other), "");
    EXPECT_EQ(pluralBaseKey("time_days_ago_few"), "time_days_ago");
    EXPECT_EQ(pluralBaseKey("time_days_ago_one"), "time_days_ago");
    EXPECT_EQ(pluralBaseKey("time_days_ago"), "");
    EXPECT_EQ(pluralBaseKey("settings_other"), "");
    // The underscore is part of the suffix: "_none" ends in "one" but not in "_one".
    EXPECT_EQ(pluralBaseKey("settings_none"), "");
    // Removing the suffix here would leave no key at all, so it does not count as a variant.
    EXPECT_EQ(pluralBaseKey("_one"), "");
}

}  // namespace
}  // namespace zentara
