// The rules of the key, seed and backup dialogs.
#include "ui/shell/secret_dialog_rules.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/planted_names.h"
#include "support/refused_open.h"
#include "support/test_env.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;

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
    EXPECT_EQ(parseRescanHeight(nullptr, 5), 0);
}

TEST(SeedWords, AnyRunOfBlanksSeparatesWords) {
    EXPECT_EQ(seedWords("  one  two\t\tthree\r\nfour\n"), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_TRUE(seedWords(" \n ").empty());
    // A list that grew would have freed the words it held before, unwiped.
    EXPECT_EQ(seedWords("a b c d e f g h i j k l m n o p q r s t u v w x").capacity(), 24u);
}

TEST(SecretBackupFile, ANewFileIsPrivateAndHoldsTheText) {
    const fs::path path = test::makeTempDir("seed") / "zentara-seed-backup.txt";
    const SecretFileResult result = writeSecretBackupFile(path.string(), "word word\n", 0);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.keptAside.empty());
    EXPECT_EQ(test::readFile(path), "word word\n");
    EXPECT_EQ(test::fileMode(path) & 0777, 0600u);
    // Saving the same phrase again only rewrites it.
    EXPECT_TRUE(writeSecretBackupFile(path.string(), "word word\n", 0).keptAside.empty());
}

TEST(SecretBackupFile, AnotherWalletsPhraseIsKeptAsideFirst) {
    const fs::path dir = test::makeTempDir("seed");
    const fs::path path = dir / "zentara-seed-backup.txt";
    test::writeFile(path, "first wallet\n");
    const std::time_t when = 1700000000;  // 2023-11-14 22:13:20 UTC (tests run in UTC)
    const SecretFileResult result = writeSecretBackupFile(path.string(), "second wallet\n", when);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.keptAside, (dir / "zentara-seed-backup-20231114_221320.txt").string());
    EXPECT_EQ(test::readFile(result.keptAside), "first wallet\n");
    EXPECT_EQ(test::fileMode(result.keptAside) & 0777, 0600u);
    EXPECT_EQ(test::readFile(path), "second wallet\n");

    // A third phrase in the same second does not replace the second's copy.
    const SecretFileResult again = writeSecretBackupFile(path.string(), "third wallet\n", when);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.keptAside, (dir / "zentara-seed-backup-20231114_221320-1.txt").string());
    EXPECT_EQ(test::readFile(again.keptAside), "second wallet\n");
    EXPECT_EQ(test::readFile(result.keptAside), "first wallet\n");
}

// The seed and the seed-migration backups (the same writer): a name planted at theirs is never
// read, linked or made private; the outside file keeps its bytes and mode, nothing of it comes
// into the profile, and the backup takes the name. A folder goes aside whole.
TEST(SecretBackupFile, NothingPlantedAtTheNameIsReadKeptOrChanged) {
    const fs::path profile = test::makeTempDir("seed-planted");
    const fs::path outside = profile.parent_path() / (profile.filename().string() + "-outside");
    for (const char* name : {"zentara-seed-backup.txt", "zentara-seed-wallet-backup.txt"}) {
        const fs::path path = profile / name;
        for (const test::PlantedKind& kind : test::plantedKinds()) {
            SCOPED_TRACE(std::string(name) + ", " + kind.what);
            const test::PlantedName planted(kind.kind, path, outside);
            const SecretFileResult result = writeSecretBackupFile(path.string(), "word word\n", 1700000000);
            EXPECT_TRUE(result.ok);
            EXPECT_TRUE(result.keptAside.empty()) << result.keptAside;
            EXPECT_TRUE(planted.replacedWith("word word\n"));
            EXPECT_TRUE(planted.leftAlone());
            EXPECT_TRUE(planted.nothingCopiedInto(profile));
            fs::remove_all(path);
        }
    }
    for (const auto& entry : fs::directory_iterator(profile)) {
        // Only the folders that stood at the names, whole.
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    }
}

// The program's own backup that cannot be read may be the only copy of a seed: it stays as it is.
TEST(SecretBackupFile, AnOwnBackupThatCannotBeReadStays) {
    const fs::path path = test::makeTempDir("seed") / "zentara-seed-backup.txt";
    test::writeFile(path, "another wallet\n");
    fs::permissions(path, fs::perms::none);
    const std::string at = path.string();
    const auto write = [&] { return writeSecretBackupFile(at, "phrase\n", 0).ok ? 1 : 0; };
    // Root reads every file: there the write is tried in a child bound by file modes, as a user is.
    std::string why;
    const std::optional<int> written = ::geteuid() == 0 ? test::inChildBoundByFileModes(write, why) : write();
    if (!written) GTEST_SKIP() << why;
    EXPECT_EQ(*written, 0) << "the unreadable backup was replaced";
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_EQ(test::readFile(path), "another wallet\n");
}

TEST(BackupPress, AskFirstForAnExistingFileThenWrite) {
    EXPECT_EQ(decideBackupPress("", false, false), BackupPress::Nothing);
    EXPECT_EQ(decideBackupPress("/x", false, false), BackupPress::Write);
    EXPECT_EQ(decideBackupPress("/x", false, true), BackupPress::AskOverwrite);
    EXPECT_EQ(decideBackupPress("/x", true, true), BackupPress::Write);
}

TEST(BackupPath, RelativeNamesLandInTheHomeFolder) {
    EXPECT_EQ(resolveBackupPath("  zentara-backup.txt\n", "/home/u"), "/home/u/zentara-backup.txt");
    EXPECT_EQ(resolveBackupPath("/tmp/b.txt", "/home/u"), "/tmp/b.txt");
    EXPECT_EQ(resolveBackupPath(" \t ", "/home/u"), "");
}

// A secret held `heldFor` seconds (asked once at its start, when it came), then asked `now`.
TEST(ShownSecret, GoesWhenLeftLockedOrUntouchedForAMinute) {
    using std::chrono::seconds;
    struct Case {
        const char* what;
        bool held;
        bool drawn;
        bool locked;
        int heldFor;
        int inputAgo;
        ShownSecretEnd end;
    };
    const Case cases[] = {
        {"nothing held, whatever else holds", false, false, true, 0, 500, ShownSecretEnd::Keep},
        {"just shown", true, true, false, 0, 0, ShownSecretEnd::Keep},
        {"touched 59 s ago", true, true, false, 300, 59, ShownSecretEnd::Keep},
        {"untouched for a minute", true, true, false, 300, 60, ShownSecretEnd::Idle},
        {"came 59 s ago, long after the last click", true, true, false, 59, 300, ShownSecretEnd::Keep},
        {"came a minute ago, long after the last click", true, true, false, 60, 300, ShownSecretEnd::Idle},
        {"its page left at once", true, false, false, 0, 0, ShownSecretEnd::LeftView},
        {"its page left while untouched", true, false, false, 300, 300, ShownSecretEnd::LeftView},
        {"lock screen up", true, true, true, 0, 0, ShownSecretEnd::Locked},
        {"locked with its page gone", true, false, true, 300, 300, ShownSecretEnd::Locked},
    };
    const auto base = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownSecretWatch watch;
        const auto now = base + seconds(c.heldFor);
        if (c.held && c.heldFor > 0) {
            ASSERT_EQ(watch.decide({true, true, false, base - seconds(900), base}), ShownSecretEnd::Keep);
        }
        EXPECT_EQ(watch.decide({c.held, c.drawn, c.locked, now - seconds(c.inputAgo), now}), c.end);
    }
}

// Each secret gets its own minute: the next one shown after one went, or after a pause in
// which nothing was held, counts from its own coming.
TEST(ShownSecret, EachSecretCountsFromItsOwnComing) {
    using std::chrono::seconds;
    const auto t0 = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    const auto input = t0 - seconds(900);
    ShownSecretWatch watch;
    EXPECT_EQ(watch.decide({true, true, false, input, t0}), ShownSecretEnd::Keep);
    EXPECT_EQ(watch.decide({true, true, false, input, t0 + seconds(60)}), ShownSecretEnd::Idle);
    EXPECT_EQ(watch.decide({true, true, false, input, t0 + seconds(61)}), ShownSecretEnd::Keep);
    EXPECT_EQ(watch.decide({true, true, false, input, t0 + seconds(120)}), ShownSecretEnd::Keep);
    EXPECT_EQ(watch.decide({false, true, false, input, t0 + seconds(130)}), ShownSecretEnd::Keep);
    EXPECT_EQ(watch.decide({true, true, false, input, t0 + seconds(150)}), ShownSecretEnd::Keep);
    EXPECT_EQ(watch.decide({true, true, false, input, t0 + seconds(209)}), ShownSecretEnd::Keep);
    EXPECT_EQ(watch.decide({true, true, false, input, t0 + seconds(210)}), ShownSecretEnd::Idle);
}

}  // namespace
}  // namespace zentara::ui
