/*
 * Checks the table of help texts directly, without a wallet or a server: that no command lacks a
 * text, and that odd spacing and line ends survive exactly.
 */
#include "lightlib/commands/help_texts.h"

#include <gtest/gtest.h>

namespace commands {
namespace {

const char* kNames[] = {"sync",    "syncstatus", "encryptionstatus", "rescan", "clear",       "help",
                        "balance", "addresses",  "height",           "import", "timport",     "export",
                        "info",    "saplingtree", "coinsupply",      "send",   "shield",      "save",
                        "quit",    "list",       "notes",            "new",    "vossel",      "seed",
                        "encrypt", "decrypt",    "unlock",           "lock"};

TEST(HelpTexts, EveryCommandHasBothTexts) {
    for (const char* name : kNames) {
        const auto text = help_text(name);
        EXPECT_FALSE(text.short_help.empty()) << name;
        // A newline here would split the command's entry in the listing that help prints, which
        // has one line for each command.
        EXPECT_EQ(text.short_help.find('\n'), std::string_view::npos) << name;
        EXPECT_FALSE(text.long_help.empty()) << name;
    }
    // The lookup is exact and gives empty texts for a name it does not have, so folding the case
    // is up to the caller.
    EXPECT_TRUE(help_text("SYNC").long_help.empty());
}

TEST(HelpTexts, LineEndsAndSpacingAreKept) {
    EXPECT_EQ(help_text("sync").long_help, "Sync the light client with the server\nUsage:\nsync\n");
    const auto lock = help_text("lock").long_help;
    // This text ends right after "Example:", without a newline.
    EXPECT_TRUE(lock.ends_with("\nExample:"));
    EXPECT_NE(help_text("encrypt").long_help.find("or 'decrypt' \n        to permanatly"), std::string_view::npos);
    EXPECT_EQ(help_text("timport").long_help, "Import an external WIF\nUsage:\ntimport wif (Begins with U, 5, K or L\n");
    EXPECT_EQ(help_text("notes").short_help, "List all sapling notes and utxos in the wallet");
}

}  // namespace
}  // namespace commands
