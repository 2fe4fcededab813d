/*
 * Checks the FAQ content and its search against the real translations. The first test walks the
 * whole list, and the others pass search texts to FilterFaq and look at which sections and entries
 * come back. Expected titles and questions are English wording, so the tests need English as the
 * active language and change with the texts.
 */
#include "ui/pages/faq_window.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "i18n/i18n.h"

namespace zentara::ui {
namespace {

// Returns a std::string so that the comparisons below look at characters and not at pointer
// values. A result equal to the key counts as a missing translation.
std::string tr(const char* key) { return I18n::instance().translate(key); }

TEST(FaqWindow, NineSectionsOfThirtyTwoQuestionsEveryTextTranslated) {
    const auto& sections = GetFaqSections();
    ASSERT_EQ(sections.size(), 9u);
    std::size_t questions = 0;
    // A set drops repeats, so 32 keys here together with 32 counted questions proves that no
    // question is listed twice.
    std::set<std::string> keys;
    for (const FaqSection& section : sections) {
        EXPECT_NE(tr(section.titleKey), section.titleKey);
        for (const FaqEntry& entry : section.entries) {
            ++questions;
            keys.insert(entry.questionKey);
            EXPECT_NE(tr(entry.questionKey), entry.questionKey);
            EXPECT_NE(tr(entry.answerKey), entry.answerKey);
        }
    }
    EXPECT_EQ(questions, 32u);
    EXPECT_EQ(keys.size(), 32u);
    // Both calls must return the same object, not an equal copy, so references into the list stay
    // usable across calls.
    EXPECT_EQ(&GetFaqSections(), &sections);
    // rfind with position 0 can match only at the start, which makes this a starts-with test.
    EXPECT_EQ(tr(sections[4].entries[0].answerKey).rfind("Open Settings > Wallet", 0), 0u);
}

TEST(FaqWindow, EmptySearchShowsEverything) {
    const auto matches = FilterFaq("");
    ASSERT_EQ(matches.size(), 9u);
    EXPECT_EQ(matches[0].entries.size(), 4u);
}

TEST(FaqWindow, PinFindsTheTwoQuestionsInTheirSections) {
    for (const char* search : {"pin", "PIN", "Pin"}) {
        const auto matches = FilterFaq(search);
        // ASSERT ends the test here on a wrong count, before the indexing below could run past the
        // end.
        ASSERT_EQ(matches.size(), 2u) << search;
        EXPECT_EQ(tr(matches[0].section->titleKey), "Getting Started");
        ASSERT_EQ(matches[0].entries.size(), 1u);
        EXPECT_EQ(tr(matches[0].entries[0]->questionKey), "What does the first-run setup do?");
        EXPECT_EQ(tr(matches[1].section->titleKey), "Security & Encryption");
        ASSERT_EQ(matches[1].entries.size(), 1u);
        EXPECT_EQ(tr(matches[1].entries[0]->questionKey), "What is the PIN / lock screen?");
    }
}

TEST(FaqWindow, NoMatchAndNonAsciiCompareBytewise) {
    EXPECT_TRUE(FilterFaq("xyzzy").empty());
    EXPECT_EQ(tr("faq_no_results"), "No results. Try a different search term.");
    // "—" (an em dash) is in two questions; its upper-case look-alike is not folded.
    EXPECT_FALSE(FilterFaq("\xE2\x80\x94").empty());
    // These two bytes are É in UTF-8. The empty result shows that no searched text is taken to
    // contain them.
    EXPECT_TRUE(FilterFaq("\xC3\x89").empty());
}

}  // namespace
}  // namespace zentara::ui
