#include "ui/pages/console_reference.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace zentara::ui {
namespace {

std::size_t countRows(const std::vector<ConsoleCommandCategory>& reference) {
    std::size_t total = 0;
    for (const auto& category : reference) total += category.count;
    return total;
}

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
    EXPECT_EQ(reference, FullNodeConsoleReference());
    EXPECT_EQ(countRows(*reference), 82u);
    const std::size_t sizes[] = {3, 9, 16, 7, 33, 7, 7};
    ASSERT_EQ(reference->size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ((*reference)[i].count, sizes[i]) << (*reference)[i].name;
    EXPECT_STREQ((*reference)[0].name, "Control");
    EXPECT_STREQ((*reference)[0].commands[2].name, "stop");
    std::set<std::string> names;
    for (const auto& category : *reference)
        for (std::size_t i = 0; i < category.count; ++i) {
            const ConsoleCommandInfo& row = category.commands[i];
            EXPECT_TRUE(names.insert(row.name).second) << row.name;
            EXPECT_GT(std::strlen(row.summary), 0u) << row.name;
            EXPECT_GT(std::strlen(row.description), 0u) << row.name;
            EXPECT_GT(std::strlen(row.keywords), 0u) << row.name;
            // Every example runs the command it stands under.
            EXPECT_EQ(std::string(row.example).rfind(row.name, 0), 0u) << row.name;
        }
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

TEST(ConsoleReference, CategoryLabels) {
    EXPECT_STREQ(ConsoleCategoryLabel("Keys & Security"), I18n::instance().translate("console_cat_keys"));
    EXPECT_STREQ(ConsoleCategoryLabel("Raw Transactions"), "Raw Transactions");
    const char* lower = "keys & security";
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
    EXPECT_EQ(std::find(words.begin(), words.end(), "balance"), words.end());
}

}  // namespace
}  // namespace zentara::ui
