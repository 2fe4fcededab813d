// The rules of the key, seed and backup dialogs.
#include "app/secret_dialog_rules.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;

// Text is read as a number from its leading digits, then held between 0 and the chain's height
// when that is known, or the largest 32-bit int when it is not. So "2000" becomes 1000 on a chain
// of 1000.
TEST(RescanHeight, EmptyNegativeHugeAndAboveTheChain) {
    struct Case {
        const char* text;
        int chain;
        int height;
    };
    const Case cases[] = {
        {"", 1000, 0},
        {"-5", 1000, 0},
        {"2000", 1000, 1000},
        {"500", 1000, 500},
        {"2000", 0, 2000},  // no chain height known: nothing to lower it to
        {"999999999999999", 0, 2147483647},
        {"999999999999999", 1000, 1000},
        {"12abc", 0, 12},
    };
    for (const Case& c : cases) EXPECT_EQ(parseRescanHeight(c.text, c.chain), c.height) << c.text;
    // A null text counts as an empty one.
    EXPECT_EQ(parseRescanHeight(nullptr, 5), 0);
}

TEST(SeedWords, AnyRunOfBlanksSeparatesWords) {
    // Blanks at either end must not yield empty words, nor must "\r\n" yield one between its two
    // characters.
    EXPECT_EQ(seedWords("  one  two\t\tthree\r\nfour\n"), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_TRUE(seedWords(" \n ").empty());
}

TEST(SecretBackupFile, ANewFileIsPrivateAndHoldsTheText) {
    const fs::path path = test::makeTempDir("seed") / "zentara-seed-backup.txt";
    const SecretFileResult result = writeSecretBackupFile(path.string(), "word word\n", 0);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.keptAside.empty());
    EXPECT_EQ(test::readFile(path), "word word\n");
    // The mask drops the file type bits; 0600 lets the owner alone read and write.
    EXPECT_EQ(test::fileMode(path) & 0777, 0600u);
    // Saving the same phrase again only rewrites it.
    EXPECT_TRUE(writeSecretBackupFile(path.string(), "word word\n", 0).keptAside.empty());
}

// The old file is moved to a name stamped with the time passed in, and the result reports that
// name so the caller can tell the user where it went.
TEST(SecretBackupFile, AnotherWalletsPhraseIsKeptAsideFirst) {
    const fs::path dir = test::makeTempDir("seed");
    const fs::path path = dir / "zentara-seed-backup.txt";
    test::writeFile(path, "first wallet\n");
    const std::time_t when = 1700000000;  // 2023-11-14 22:13:20 UTC (tests run in UTC)
    const SecretFileResult result = writeSecretBackupFile(path.string(), "second wallet\n", when);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.keptAside, (dir / "zentara-seed-backup-20231114_221320.txt").string());
    EXPECT_EQ(test::readFile(result.keptAside), "first wallet\n");
    // The kept copy holds a phrase as well, so it needs the same private mode as the new file.
    EXPECT_EQ(test::fileMode(result.keptAside) & 0777, 0600u);
    EXPECT_EQ(test::readFile(path), "second wallet\n");

    // A third phrase in the same second does not replace the second's copy.
    const SecretFileResult again = writeSecretBackupFile(path.string(), "third wallet\n", when);
    ASSERT_TRUE(again.ok);
    // The same time gives the same stamp, which is already taken, so "-1" goes before the
    // extension.
    EXPECT_EQ(again.keptAside, (dir / "zentara-seed-backup-20231114_221320-1.txt").string());
    EXPECT_EQ(test::readFile(again.keptAside), "second wallet\n");
    EXPECT_EQ(test::readFile(result.keptAside), "first wallet\n");
}

TEST(SecretBackupFile, AFolderInTheWayIsLeftAlone) {
    const fs::path path = test::makeTempDir("seed") / "zentara-seed-backup.txt";
    fs::create_directory(path);
    EXPECT_FALSE(writeSecretBackupFile(path.string(), "phrase\n", 0).ok);
    // The folder is empty, so a plain remove would have succeeded in deleting it; the failed write
    // must not have tried that.
    EXPECT_TRUE(fs::is_directory(path));
}

// The flags are whether overwriting was already agreed to and whether the file exists. An existing
// file is asked about once, and the agreed second press writes.
TEST(BackupPress, AskFirstForAnExistingFileThenWrite) {
    EXPECT_EQ(decideBackupPress("", false, false), BackupPress::Nothing);
    EXPECT_EQ(decideBackupPress("/x", false, false), BackupPress::Write);
    EXPECT_EQ(decideBackupPress("/x", false, true), BackupPress::AskOverwrite);
    EXPECT_EQ(decideBackupPress("/x", true, true), BackupPress::Write);
}

TEST(BackupPath, RelativeNamesLandInTheHomeFolder) {
    EXPECT_EQ(resolveBackupPath("  zentara-backup.txt\n", "/home/u"), "/home/u/zentara-backup.txt");
    EXPECT_EQ(resolveBackupPath("/tmp/b.txt", "/home/u"), "/tmp/b.txt");
    // Blanks alone trim to an empty path, not to the home folder itself, and decideBackupPress
    // answers an empty path with Nothing.
    EXPECT_EQ(resolveBackupPath(" \t ", "/home/u"), "");
}

}  // namespace
}  // namespace zentara
