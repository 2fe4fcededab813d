#include "util/seed_phrase.h"

#include <string>

#include <gtest/gtest.h>

namespace zentara::util {
namespace {

struct NormalizeCase {
    std::string input;
    std::string expected;
};

const NormalizeCase kNormalize[] = {
    {"", ""},
    {"  \t\r\n ", ""},
    {"abandon  ability\table\n", "abandon ability able"},
    // A pasted phrase: byte-order mark first, no-break and ideographic spaces between words.
    {"\xEF\xBB\xBF" "abandon\xC2\xA0" "ability\xE3\x80\x80" "able", "abandon ability able"},
    // A zero-width space inside a word joins its halves; between spaces it vanishes.
    {"aban\xE2\x80\x8B" "don ability", "abandon ability"},
    {"abandon \xE2\x80\x8B ability", "abandon ability"},
    {"a\xE2\x80\x8C" "b\xE2\x80\x8D" "c", "abc"},
    // Every typographic space becomes a gap.
    {"a\xE2\x80\x80" "b\xE2\x80\x8A" "c\xE2\x80\xAF" "d\xE2\x81\x9F" "e\xE1\x9A\x80" "f\xC2\x85" "g", "a b c d e f g"},
    // Case and other characters are kept; no normal form is applied.
    {" \xC3\x89" "t\xC3\xA9 Caf\xC3\xA9 ", "\xC3\x89" "t\xC3\xA9 Caf\xC3\xA9"},
    {"\v\fword\v", "word"},
};

TEST(SeedPhrase, Normalize) {
    for (const auto& c : kNormalize) EXPECT_EQ(normalizeSeedPhrase(c.input), c.expected) << c.input;
}

struct CountCase {
    std::string text;
    int words;
};

const CountCase kCounts[] = {
    {"", 0},
    {" \t\n", 0},
    {"  a  b  ", 2},
    {"one", 1},
    {"a\xC2\xA0" "b", 1},  // a no-break space is not white space until normalised
};

TEST(SeedPhrase, CountWords) {
    for (const auto& c : kCounts) EXPECT_EQ(countWords(c.text), c.words) << c.text;
}

TEST(SeedPhrase, TwentyFourWordsOnly) {
    for (int count : {0, 12, 18, 23, 25}) EXPECT_FALSE(isValidSeedWordCount(count)) << count;
    EXPECT_TRUE(isValidSeedWordCount(24));

    std::string phrase;
    for (int i = 0; i < 24; ++i) phrase += "\xE3\x80\x80word";
    EXPECT_TRUE(isValidSeedWordCount(countWords(normalizeSeedPhrase(phrase))));
}

}  // namespace
}  // namespace zentara::util
