/*
 * Checks the built-in English table, the printf signatures derived from it, and the I18n instance
 * that is filled from it. Two fixture files serve as references: a tab-separated list of keys with
 * their signatures, and a JSON object of texts that must match byte for byte. Tests that look at
 * the shared instance call loadEnglishDefaults to bring it to a known state.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "i18n/i18n.h"
#include "support/test_env.h"

namespace {

using zentara::I18n;

// Splits each line at its first tab into key and signature. A line without a tab is skipped and a
// repeated key keeps its last signature, so either one shows up as a wrong count in the caller's
// size check.
std::map<std::string, std::string> conversionSignatures() {
    std::map<std::string, std::string> signatures;
    std::istringstream lines(zentara::test::readFile(zentara::test::fixturePath("i18n/english_conversion_signatures.tsv")));
    std::string line;
    while (std::getline(lines, line)) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) signatures[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return signatures;
}

// The plain comparisons do not depend on the locale, and bytes outside ASCII are refused whether
// char is signed or not.
bool isKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

TEST(EnglishTexts, TableHoldsEveryKeyOnce) {
    const auto& texts = zentara::englishTexts();
    std::set<std::string> keys;
    for (const auto& [key, text] : texts) {
        // insert reports false for a key already in the set, which is how a second row with the
        // same key is found.
        EXPECT_TRUE(keys.insert(key).second) << "twice: " << key;
        EXPECT_GE(key.size(), 2u) << key;
        EXPECT_LE(key.size(), 41u) << key;
        for (const char c : key) EXPECT_TRUE(isKeyCharacter(c)) << key;
        EXPECT_GE(text.size(), 1u) << key;
        EXPECT_LE(text.size(), 569u) << key;
        // translate hands out C strings, so a NUL inside a text would cut it short for its reader.
        EXPECT_EQ(text.find('\0'), std::string::npos) << key;
    }
    // Adding or removing a key changes this number here and in the other tests that count the
    // table, including those that expect 2818 after one extra key.
    EXPECT_EQ(keys.size(), 2817u);
}

// The reference list of the texts that carry conversions: exactly these keys, with exactly
// these signatures, because callers fill them with arguments of these classes.
TEST(EnglishTexts, ConversionSignaturesMatchTheReferenceList) {
    const auto expected = conversionSignatures();
    ASSERT_EQ(expected.size(), 227u);
    for (const auto& [key, signature] : expected) {
        const auto actual = zentara::englishSignature(key);
        ASSERT_TRUE(actual.has_value()) << "missing key " << key;
        EXPECT_EQ(*actual, signature) << key;
    }
    std::size_t withConversions = 0;
    // The reverse direction: a text that gains a conversion without being listed passes the loop
    // above and is caught only here.
    for (const auto& [key, text] : zentara::englishTexts()) {
        if (zentara::printfSignature(text).empty()) continue;
        ++withConversions;
        EXPECT_TRUE(expected.count(key)) << "unexpected conversion in " << key << ": " << text;
    }
    EXPECT_EQ(withConversions, 227u);
}

TEST(EnglishTexts, QuotedTextsAreExact) {
    const auto quoted = nlohmann::json::parse(zentara::test::readFile(zentara::test::fixturePath("i18n/english_quoted_texts.json")));
    // With an empty or shortened fixture the loop below would pass while comparing little or
    // nothing.
    ASSERT_GT(quoted.size(), 200u);
    std::map<std::string, std::string> table(zentara::englishTexts().begin(), zentara::englishTexts().end());
    for (const auto& [key, text] : quoted.items()) {
        // Must come before table[key], which would insert an empty text for a missing key.
        ASSERT_TRUE(table.count(key)) << key;
        EXPECT_EQ(table[key], text.get<std::string>()) << key;
    }
}

TEST(EnglishTexts, SignatureOfUnknownKeyIsNothing) {
    EXPECT_FALSE(zentara::englishSignature("no_such_key_anywhere").has_value());
    // A known key without conversions has an empty signature, which is distinct from the nullopt
    // of an unknown key.
    EXPECT_EQ(zentara::englishSignature("send"), std::optional<std::string_view>(""));
}

TEST(EnglishTexts, LoadEnglishDefaultsRebuildsTheWholeTable) {
    auto& i18n = I18n::instance();
    i18n.mergeTranslations(nlohmann::ordered_json{{"send", "Enviar"}, {"only_in_a_file", "x"}});
    // "send" is overwritten and one key is new, so 2817 becomes 2818. This needs the instance to
    // hold the full English table when the test starts.
    ASSERT_EQ(i18n.strings.size(), 2818u);
    i18n.loadEnglishDefaults();
    EXPECT_EQ(i18n.strings.size(), 2817u);
    EXPECT_STREQ(i18n.translate("send"), "Send");
    EXPECT_STREQ(i18n.translate("only_in_a_file"), "only_in_a_file");
    EXPECT_EQ(i18n.currentLanguage, "en");
    EXPECT_EQ(i18n.languages.size(), 9u);
}

TEST(EnglishTexts, LoadingTwiceGivesTheSameTable) {
    auto& i18n = I18n::instance();
    i18n.loadEnglishDefaults();
    std::map<std::string, std::string> first;
    for (const auto& [key, text] : i18n.strings) first[key] = std::string(text);
    i18n.loadEnglishDefaults();
    std::map<std::string, std::string> second;
    for (const auto& [key, text] : i18n.strings) second[key] = std::string(text);
    EXPECT_EQ(first, second);
}

TEST(EnglishTexts, LaterAssignmentWinsAndNamedTexts) {
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"lite_unlock_failed", "Unlock failed — wrong passphrase?"},
        {"about", "About"},
        {"chat_you", "You"},
        {"chat_delete_body_suffix", "?"},
        {"swin_invalid_suffix", " (invalid)"},
        {"appx_create_failed_prefix", "Create failed: "},
    };
    auto& i18n = I18n::instance();
    i18n.loadEnglishDefaults();
    for (const auto& c : cases) EXPECT_STREQ(i18n.translate(c.key), c.text) << c.key;
}

TEST(EnglishTexts, SignaturesOfNamedTexts) {
    EXPECT_EQ(zentara::englishSignature("sb_syncing_eta"), std::optional<std::string_view>("fifp"));
    EXPECT_EQ(zentara::englishSignature("grpb_tooltip_address_balance"), std::optional<std::string_view>("pfpp"));
    // A question mark stands for a conversion character that has no class of its own.
    EXPECT_EQ(zentara::englishSignature("tt_blur"), std::optional<std::string_view>("??"));
}

}  // namespace
