/*
 * Exercises the wallet index, a JSON file of known wallets and extra folders, by changing it in
 * memory, saving it and loading it back from its default path. Loading answers damage by its
 * extent: a malformed entry costs only itself, entries of the wrong type cost the list but not the
 * folders, and broken JSON makes load fail and moves the file aside. The tests check the log lines
 * and the files left on disk as well as the loaded state. The fixture deletes the whole app data
 * directory before each test, so that path must point somewhere disposable.
 */
#include "data/wallet_index.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/store_notices.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;
using Entry = WalletIndex::Entry;

// The values differ from the defaults of a fresh Entry, so a field lost in saving or loading shows
// up as a difference.
Entry wallet(const std::string& file) {
    Entry e;
    e.file = file;
    e.name = file;
    e.identity = std::string(64, 'a');
    e.scopeId = "w:0123456789abcdef0123456789abcdef";
    e.balance = 1.5;
    e.addresses = 3;
    e.lastOpened = 1700000000;
    e.size = 4096;
    e.syncedHere = true;
    return e;
}

class WalletIndexTest : public ::testing::Test {
protected:
    // Also clears copies set aside by earlier tests, which the directory scans below would
    // otherwise count.
    void SetUp() override { fs::remove_all(util::getAppDataDir()); }
    static void writeIndex(const std::string& text) { test::writeFile(WalletIndex::getDefaultPath(), text); }
};

TEST_F(WalletIndexTest, Upsert) {
    WalletIndex index;
    EXPECT_TRUE(index.upsert(wallet("a.dat")));
    // The return value means "something changed", so an identical entry gives false.
    EXPECT_FALSE(index.upsert(wallet("a.dat")));

    Entry later = wallet("a.dat");
    later.lastOpened += 60;
    later.name = "Savings";
    EXPECT_TRUE(index.upsert(later));
    ASSERT_EQ(index.entries.size(), 1u);
    EXPECT_EQ(index.entries[0].lastOpened, later.lastOpened);
    EXPECT_EQ(index.entries[0].name, "Savings");

    Entry nan = later;
    nan.balance = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(index.upsert(nan));
    // NaN never equals itself, so an entry holding one counts as changed even when it is upserted
    // again unmodified.
    EXPECT_TRUE(index.upsert(nan));

    EXPECT_TRUE(index.upsert(wallet("b.dat")));
    ASSERT_EQ(index.entries.size(), 2u);
    EXPECT_EQ(index.entries[1].file, "b.dat");
    ASSERT_NE(index.find("b.dat"), nullptr);
    // File names are matched by exact case.
    EXPECT_EQ(index.find("B.dat"), nullptr);
}

TEST_F(WalletIndexTest, ExtraFolders) {
    WalletIndex index;
    EXPECT_FALSE(index.addExtraFolder(""));
    EXPECT_TRUE(index.addExtraFolder("/a"));
    EXPECT_FALSE(index.addExtraFolder("/a"));
    // Assigned directly, because addExtraFolder would refuse the second "/a". Removal then takes
    // only the first match and keeps the order of the rest.
    index.extraFolders = {"/a", "/b", "/a"};
    EXPECT_TRUE(index.removeExtraFolder("/a"));
    EXPECT_EQ(index.extraFolders, (std::vector<std::string>{"/b", "/a"}));
    EXPECT_FALSE(index.removeExtraFolder("/c"));
}

TEST_F(WalletIndexTest, SaveAndLoadRoundTrip) {
    WalletIndex index;
    ASSERT_TRUE(index.save());
    // Both arrays are written even when empty, with a two-space indent and no newline at the end.
    EXPECT_EQ(test::readFile(WalletIndex::getDefaultPath()), "{\n  \"entries\": [],\n  \"extraFolders\": []\n}");

    Entry fresh;
    fresh.file = "new.dat";
    index.upsert(fresh);
    index.upsert(wallet("w.dat"));
    index.addExtraFolder("/mnt/wallets");
    ASSERT_TRUE(index.save());
    const std::string text = test::readFile(WalletIndex::getDefaultPath());
    EXPECT_NE(text.find("      \"addresses\": -1,\n      \"balance\": -1.0,\n      \"file\": \"new.dat\",\n"
                        "      \"identity\": \"\",\n      \"lastOpened\": 0,\n      \"name\": \"\",\n"
                        "      \"scopeId\": \"\",\n      \"size\": 0,\n      \"syncedHere\": false\n"),
              std::string::npos)
        << text;

    test::LogCapture log;
    WalletIndex reloaded;
    ASSERT_TRUE(reloaded.load());
    EXPECT_TRUE(log.has("Wallet index loaded: 2 wallets, 1 extra folders\n"));
    ASSERT_EQ(reloaded.entries.size(), 2u);
    // upsert serves as the comparison here: false means that the reloaded entry equals the one
    // saved.
    EXPECT_FALSE(reloaded.upsert(wallet("w.dat")));
    EXPECT_FALSE(reloaded.upsert(index.entries[0]));
    EXPECT_EQ(reloaded.extraFolders, index.extraFolders);
}

TEST_F(WalletIndexTest, OneBadEntryCostsOnlyItself) {
    writeIndex(test::readFile(test::fixturePath("data/wallets_one_bad_entry.json")));
    test::LogCapture log;
    WalletIndex index;
    ASSERT_TRUE(index.load());

    EXPECT_TRUE(log.has("Wallet index: skipped malformed entry: "));
    EXPECT_TRUE(log.has("Wallet index: skipped 2 malformed entries\n"));
    ASSERT_EQ(index.entries.size(), 2u);
    const Entry& first = index.entries[0];
    EXPECT_EQ(first.name, "first.dat");
    EXPECT_DOUBLE_EQ(first.balance, 1.0);
    EXPECT_EQ(first.size, 10);
    EXPECT_EQ(first.addresses, -1);
    const Entry& last = index.entries[1];
    EXPECT_EQ(last.file, "last.dat");
    EXPECT_EQ(last.name, "");
    EXPECT_EQ(last.addresses, 7);
    EXPECT_EQ(last.lastOpened, 1700000000);
    // The repeated folder stays: loading takes the list as it stands and does not apply the
    // duplicate check of addExtraFolder.
    EXPECT_EQ(index.extraFolders, (std::vector<std::string>{"/data/wallets", "/data/wallets"}));

    // Saving now keeps every readable wallet, and the file as it was, unreadable entries included.
    const std::string original = test::readFile(WalletIndex::getDefaultPath());
    ASSERT_TRUE(index.save());
    WalletIndex reloaded;
    ASSERT_TRUE(reloaded.load());
    EXPECT_EQ(reloaded.entries.size(), 2u);
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(util::getAppDataDir())) {
        if (entry.path().filename().string().rfind("wallets.json.corrupt-", 0) == 0) {
            copies.push_back(test::readFile(entry.path()));
        }
    }
    // Compares the contents of all the copies, so it also proves that exactly one was made.
    EXPECT_EQ(copies, std::vector<std::string>{original});
}

// A damaged index keeps the wallets that stood whole before the damage; the file goes aside
// and the user is told where.
TEST_F(WalletIndexTest, ADamagedIndexKeepsTheWalletsBeforeTheDamage) {
    // Built in pieces because a string made from a literal would end at the embedded zero byte.
    // The second entry is cut off inside a key, so only "a.dat" is complete.
    const std::string damaged =
        std::string(R"({"entries": [{"file": "a.dat", "balance": 1.5}, {"file": "b.dat", "siz)") +
                                std::string(1, '\0') + "junk";
    writeIndex(damaged);
    // Discards notices left by earlier tests, so that the single one expected below comes from
    // this load.
    data::takeStoreNotices();
    WalletIndex index;
    // False reports the damage, not an empty result: the entries recovered before it are still
    // filled in.
    EXPECT_FALSE(index.load());
    ASSERT_EQ(index.entries.size(), 1u);
    EXPECT_EQ(index.entries[0].file, "a.dat");
    EXPECT_DOUBLE_EQ(index.entries[0].balance, 1.5);
    const auto notices = data::takeStoreNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, data::StoreKind::WalletIndex);
    EXPECT_EQ(notices[0].event, data::StoreEvent::KeptAside);
    EXPECT_EQ(test::readFile(notices[0].keptCopy), damaged);
    WalletIndex nextStart;
    // Nothing here calls save, so the failed load itself has put the recovered entries back at the
    // default path, and the next load is an ordinary one.
    ASSERT_TRUE(nextStart.load());
    ASSERT_EQ(nextStart.entries.size(), 1u);
    EXPECT_EQ(nextStart.entries[0].file, "a.dat");
}

TEST_F(WalletIndexTest, MemberTypes) {
    struct Case {
        const char* element;
        bool kept;
    };
    // A member of the wrong type drops its entry, and an explicit null counts as a wrong type, not
    // as absent. Numbers of any size or with a fraction are accepted for integer fields.
    const Case cases[] = {
        {R"({"file": "x", "syncedHere": 1})", false},
        {R"({"file": "x", "size": "12"})", false},
        {R"({"file": "x", "balance": true})", false},
        {R"({"file": "x", "name": null})", false},
        {R"({"file": 5})", false},
        {R"({"file": "x", "size": 1e300, "balance": 2})", true},
        {R"({"file": "x", "addresses": -3.7})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // The good entry comes after the one under test, so finding it last shows that loading
        // went on past a rejected entry.
        writeIndex(std::string(R"({"entries": [)") + c.element + R"(, {"file": "after"}], "extraFolders": ["/f"]})");
        WalletIndex index;
        ASSERT_TRUE(index.load());
        EXPECT_EQ(index.entries.size(), c.kept ? 2u : 1u);
        EXPECT_EQ(index.entries.back().file, "after");
        EXPECT_EQ(index.extraFolders.size(), 1u);
    }
    writeIndex(R"({"entries": [{"file": "x", "size": 1e300, "addresses": -3.7}]})");
    WalletIndex index;
    ASSERT_TRUE(index.load());
    // 1e300 does not fit in 64 bits, and a plain cast would be undefined behaviour in C++, so the
    // value is held at the maximum. The fraction in -3.7 is cut toward zero, giving -3.
    EXPECT_EQ(index.entries[0].size, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(index.entries[0].addresses, -3);
}

TEST_F(WalletIndexTest, EntriesThatAreNotAnArrayStillLoadFolders) {
    writeIndex(R"({"entries": {"file": "x"}, "extraFolders": ["/f"]})");
    WalletIndex index;
    ASSERT_TRUE(index.load());
    EXPECT_TRUE(index.entries.empty());
    EXPECT_EQ(index.extraFolders.size(), 1u);
}

TEST_F(WalletIndexTest, MissingFileGivesAnEmptyIndex) {
    test::LogCapture log;
    WalletIndex index;
    // An entry left in memory shows that load replaces the contents even when there is no file.
    // That case counts as success and logs nothing.
    index.entries = {wallet("stale.dat")};
    ASSERT_TRUE(index.load());
    EXPECT_TRUE(index.entries.empty());
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(WalletIndexTest, UnreadableFileIsKeptAside) {
    writeIndex("{\"entries\": [");
    test::LogCapture log;
    WalletIndex index;
    EXPECT_FALSE(index.load());
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_TRUE(log.has("Error loading wallet index: "));
    EXPECT_NE(log.messages()[0].find("; quarantined unreadable wallet index to "), std::string::npos);
    // Here the text breaks off before any entry is complete, so there is nothing to recover and no
    // new index takes the old one's place.
    EXPECT_FALSE(fs::exists(WalletIndex::getDefaultPath()));
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(util::getAppDataDir())) {
        kept = kept || std::regex_match(entry.path().filename().string(), std::regex(R"(wallets\.json\.corrupt-\d+)"));
    }
    EXPECT_TRUE(kept);
}

TEST_F(WalletIndexTest, FailedSaveIsReported) {
    WalletIndex index;
    const fs::path dir = test::makeTempDir("blocked");
    // A regular file stands where the path needs a directory, so the write fails whatever the
    // user's permissions are.
    test::writeFile(dir / "file", "x");
    index.path = (dir / "file" / "wallets.json").string();
    test::LogCapture log;
    EXPECT_FALSE(index.save());
    EXPECT_TRUE(log.has("Could not write wallet index: " + index.path));

    index.path.clear();
    // A lone 0xC3 is not valid UTF-8, so the JSON text cannot be produced. This failure comes
    // before any writing and has its own log message, unlike the blocked path above.
    index.upsert(wallet("\xC3"));
    log.clear();
    EXPECT_FALSE(index.save());
    EXPECT_TRUE(log.has("Error saving wallet index: "));
}

}  // namespace
}  // namespace zentara
