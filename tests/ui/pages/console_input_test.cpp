/*
 * Checks the console's input line at three points: what is shown in place of a typed secret, which
 * earlier command the history recalls, and how a prefix is completed. The functions are free of
 * console state: the caller passes in the line, history position or word list and compares what
 * comes back. Masking relies on the same notion of a lowered first word that the second test
 * checks by itself.
 */
#include "ui/pages/console_input.h"

#include <gtest/gtest.h>

#include "ui/pages/console_reference.h"

namespace zentara::ui {
namespace {

TEST(ConsoleMasking, SecretsAreMaskedOnlyWithArguments) {
    struct Case {
        const char* line;
        const char* echo;
    };
    // The whole first word must match, in any case, and an argument must follow. "unlocked x"
    // therefore stays as typed although it begins with "unlock", and trailing blanks alone bring
    // no stars. The user's spelling and leading blanks survive, while the arguments shrink to four
    // stars whatever their number.
    const Case cases[] = {
        {"  WalletPassPhrase pw 60", "  WalletPassPhrase ****"},
        {"walletpassphrase", "walletpassphrase"},
        {"walletpassphrase  \t", "walletpassphrase  \t"},
        {"z_importkey secret-extended-key yes", "z_importkey ****"},
        {"importmnemonic word word", "importmnemonic ****"},
        {"unlock hunter2", "unlock ****"},
        {"encrypt hunter2", "encrypt ****"},
        {"DECRYPT hunter2", "DECRYPT ****"},
        {"import secret-extended-key-main1abc", "import ****"},
        {"timport Uabc", "timport ****"},
        {"getblock 1", "getblock 1"},
        {"unlocked x", "unlocked x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskSensitiveArgs(c.line), c.echo) << c.line;
}

TEST(ConsoleMasking, FirstWordLowerGivesTheEndOfTheWord) {
    std::size_t end = 0;
    EXPECT_EQ(FirstWordLower(" \tHeLp  x", end), "help");
    // The end is an offset into the line as typed: two blanks plus four letters make 6.
    EXPECT_EQ(end, 6u);
    EXPECT_EQ(FirstWordLower("   ", end), "");
}

TEST(ConsoleHistory, NavigationAndLimits) {
    EXPECT_EQ(NavigateHistory(0, -1, true), -1);
    // -1 means that no entry is recalled. With three entries, going back from -1 gives 2, the
    // newest, and stops at 0; going forward from 2 returns to -1.
    EXPECT_EQ(NavigateHistory(3, -1, true), 2);
    EXPECT_EQ(NavigateHistory(3, 2, true), 1);
    EXPECT_EQ(NavigateHistory(3, 0, true), 0);
    EXPECT_EQ(NavigateHistory(3, -1, false), -1);
    EXPECT_EQ(NavigateHistory(3, 1, false), 2);
    EXPECT_EQ(NavigateHistory(3, 2, false), -1);

    std::vector<std::string> history;
    PushConsoleHistory(history, "");
    PushConsoleHistory(history, "a");
    PushConsoleHistory(history, "a");
    EXPECT_EQ(history.size(), 1u);
    for (int i = 0; i < 100; ++i) PushConsoleHistory(history, "line " + std::to_string(i));
    ASSERT_EQ(history.size(), 100u);
    EXPECT_EQ(history.front(), "line 0");
    EXPECT_EQ(history.back(), "line 99");
}

TEST(ConsoleCompletion, ListsExtendsOrReplaces) {
    const auto& words = ConsoleCompletionWords();
    ConsoleCompletion getb = CompleteConsoleInput("getb", words);
    // The eight matches share no more than the typed "getb", so there is nothing to extend and
    // only the list is given. "z_getop" below grows to the part its matches share.
    EXPECT_FALSE(getb.replacement);
    EXPECT_EQ(getb.listing, (std::vector<std::string>{
                                "  getblockchaininfo  getblockcount  getbestblockhash  getblock",
                                "  getblockhash  getblockheader  getblocksubsidy  getbalance"}));

    ConsoleCompletion op = CompleteConsoleInput("z_getop", words);
    EXPECT_EQ(op.listing.size(), 1u);
    EXPECT_EQ(op.replacement, "z_getoperation");

    EXPECT_EQ(CompleteConsoleInput("getblockha", words).replacement, "getblockhash");
    EXPECT_FALSE(CompleteConsoleInput("", words).replacement);
    // Matching heeds case here, unlike the masking of the first word.
    EXPECT_FALSE(CompleteConsoleInput("GETB", words).replacement);
    EXPECT_TRUE(CompleteConsoleInput("GETB", words).listing.empty());
}

}  // namespace
}  // namespace zentara::ui
