/*
 * Pins the two console command tables, the full node's and the light one, to literal counts, names
 * and confirm flags, so an edit to a table has to be matched here. Two helpers flatten a table of
 * categories into a row total and a set of names, and the tests compare those. The description
 * test switches the language of the shared I18n instance and goes back to English at its end,
 * because tests that run later in the process read the same instance.
 */
#include "ui/pages/console_reference.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace zentara::ui {
namespace {

std::size_t countRows(const std::vector<ConsoleCommandCategory>& reference) {
    std::size_t total = 0;
    for (const auto& category : reference) total += category.count;
    return total;
}

// Gathers the flagged names into a set, so comparisons ignore the order and the category in which
// the rows stand.
std::set<std::string> confirmed(const std::vector<ConsoleCommandCategory>& reference) {
    std::set<std::string> names;
    for (const auto& category : reference)
        for (std::size_t i = 0; i < category.count; ++i)
            if (category.commands[i].confirm) names.insert(category.commands[i].name);
    return names;
}

TEST(ConsoleReference, FullNodeTable) {
    const auto* reference = FullNodeConsoleReference();
    ASSERT_NE(reference, nullptr);
    // Compares addresses: a second call must hand back the same table, not an equal copy.
    EXPECT_EQ(reference, FullNodeConsoleReference());
    EXPECT_EQ(countRows(*reference), 82u);
    // One size per category in table order; 3 + 9 + 16 + 7 + 33 + 7 + 7 gives the 82 rows checked
    // above, so a new command changes two numbers.
    const std::size_t sizes[] = {3, 9, 16, 7, 33, 7, 7};
    // Asserted rather than expected, since the loop below indexes seven categories and would read
    // past the end of a shorter table.
    ASSERT_EQ(reference->size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ((*reference)[i].count, sizes[i]) << (*reference)[i].name;
    EXPECT_STREQ((*reference)[0].name, "Control");
    EXPECT_STREQ((*reference)[0].commands[2].name, "stop");
    std::set<std::string> names;
    for (const auto& category : *reference)
        for (std::size_t i = 0; i < category.count; ++i) {
            const ConsoleCommandInfo& row = category.commands[i];
            // insert reports false for a name already seen, so a command listed twice fails even
            // when its two rows sit in different categories.
            EXPECT_TRUE(names.insert(row.name).second) << row.name;
            // strlen needs a real pointer, so these three texts may be neither null nor empty.
            EXPECT_GT(std::strlen(row.summary), 0u) << row.name;
            EXPECT_GT(std::strlen(row.description), 0u) << row.name;
            EXPECT_GT(std::strlen(row.keywords), 0u) << row.name;
            // Every example runs the command it stands under.
            EXPECT_EQ(std::string(row.example).rfind(row.name, 0), 0u) << row.name;
        }
    // Compared as a whole set, so a lost confirm flag fails as well as an extra one.
    EXPECT_EQ(confirmed(*reference),
              (std::set<std::string>{"stop", "setban", "clearbanned", "setgenerate", "sendtoaddress", "z_sendmany",
                                     "z_shieldcoinbase", "z_mergetoaddress", "dumpprivkey", "importprivkey",
                                     "dumpwallet", "importwallet", "z_exportkey", "z_importkey",
                                     "z_importviewingkey", "z_exportwallet", "walletpassphrase", "encryptwallet",
                                     "invalidateblock", "reconsiderblock"}));
}

TEST(ConsoleReference, LightTable) {
    const auto* reference = LiteConsoleReference();
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference, LiteConsoleReference());
    EXPECT_EQ(countRows(*reference), 25u);
    const auto& advanced = reference->back();
    EXPECT_STREQ(advanced.name, "Advanced");
    ASSERT_EQ(advanced.count, 3u);
    EXPECT_STREQ(advanced.commands[0].name, "vossel");
    EXPECT_STREQ(advanced.commands[2].name, "coinsupply");
    EXPECT_EQ(confirmed(*reference),
              (std::set<std::string>{"send", "shield", "seed", "export", "encrypt", "decrypt"}));
}

// The light reference, the one this edition's console carries, tells what each command does in
// the user's language; its English is the reference's own, and the words a command takes stay.
TEST(ConsoleReference, TheLightDescriptionsSpeakEveryLanguage) {
    const auto* reference = LiteConsoleReference();
    // These pointers outlive the language switches below: a row holds a key, and the text is
    // looked up at the time of the call.
    std::vector<const ConsoleCommandInfo*> rows;
    for (const auto& category : *reference)
        for (std::size_t i = 0; i < category.count; ++i) rows.push_back(&category.commands[i]);
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
    for (const ConsoleCommandInfo* row : rows) {
        // A missing key stops the test here, because the comparison with descriptionKey further
        // down needs a real string.
        ASSERT_NE(row->descriptionKey, nullptr) << row->name;
        EXPECT_STREQ(ConsoleCommandDescription(*row), row->description) << row->name;
    }
    struct Token {
        const char* command;
        const char* word;
    };
    const Token tokens[] = {{"new", "zs"}, {"notes", "all"}, {"unlock", "lock"}, {"vossel", "zs"}, {"send", "JSON"}};
    for (const char* language : {"de", "es", "fr", "ja", "ko", "pt", "ru", "zh"}) {
        ASSERT_TRUE(I18n::instance().loadLanguage(language));
        for (const ConsoleCommandInfo* row : rows) {
            // Held as std::string so that the checks below compare characters; two char pointers
            // would be compared by address and could differ without proving a translation.
            const std::string text = ConsoleCommandDescription(*row);
            EXPECT_NE(text, row->description) << language << " " << row->name;
            EXPECT_NE(text, row->descriptionKey) << language << " " << row->name;
        }
        for (const Token& token : tokens) {
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto* r) { return std::strcmp(r->name, token.command) == 0; });
            // Stops before row is dereferenced if a token names a command the table lacks.
            ASSERT_NE(row, rows.end());
            EXPECT_NE(std::string(ConsoleCommandDescription(**row)).find(token.word), std::string::npos) << language << " " << token.command;
        }
    }
    // A search in the user's words finds the command they describe.
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    const std::vector<CommandSearchHit> hits = RankConsoleCommands(*reference, "geburtstag");
    ASSERT_FALSE(hits.empty());
    // A hit holds positions, not names: the category's index, then the command's index inside that
    // category.
    EXPECT_STREQ((*reference)[static_cast<std::size_t>(hits.front().category)].commands[hits.front().command].name, "rescan");
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
    // The node's reference, which this edition does not offer, keeps its English.
    EXPECT_EQ(FullNodeConsoleReference()->front().commands[0].descriptionKey, nullptr);
}

TEST(ConsoleReference, CategoryLabels) {
    EXPECT_STREQ(ConsoleCategoryLabel("Keys & Security"), I18n::instance().translate("console_cat_keys"));
    EXPECT_STREQ(ConsoleCategoryLabel("Raw Transactions"), "Raw Transactions");
    const char* lower = "keys & security";
    // EXPECT_EQ on char pointers compares addresses, so an unknown name must come back as the very
    // pointer passed in. The lower-case spelling counts as unknown, which makes the match
    // case-sensitive.
    EXPECT_EQ(ConsoleCategoryLabel(lower), lower);
    const char* other = "Other";
    EXPECT_EQ(ConsoleCategoryLabel(other), other);
}

TEST(ConsoleReference, CompletionWords) {
    const auto& words = ConsoleCompletionWords();
    EXPECT_EQ(words.size(), 58u);
    EXPECT_EQ(&words, &ConsoleCompletionWords());
    for (const char* word : {"getblock", "getblockchaininfo", "getblockcount", "getblockhash", "getblockheader",
                             "getblocksubsidy", "clearbanned", "clear"})
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word;
    // std::find matches whole words, so getbalance in the list would not trip this check.
    EXPECT_EQ(std::find(words.begin(), words.end(), "balance"), words.end());
}

}  // namespace
}  // namespace zentara::ui
