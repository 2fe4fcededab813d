/*
 * Exercises the transaction history cache through its public calls and then looks into its SQLite
 * file with separate connections. A wallet's addresses become an identity string, the identity's
 * hash names its rows, and unlockForWallet must succeed for that identity before a snapshot can be
 * saved or loaded. The tests follow that order and check what stays in the key and snapshot tables
 * after unlocking, saving, reopening and deleting. Two fixed identities stand for two different
 * wallets.
 */
#include "data/transaction_history_cache.h"

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/log_capture.h"
#include "support/test_env.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;
using Cache = TransactionHistoryCache;

// Runs one statement on the cache's file from a connection of the test's own.
int countRows(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // Stays -1 when the query fails, so a missing table is never mistaken for a count of 0.
    int n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        n = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    // Closed even after a failed open, since SQLite usually hands out a handle then too.
    sqlite3_close(db);
    return n;
}

// Changes the file behind the cache's back. The ASSERT leaves only this helper, so a calling test
// goes on after a failed open.
void execSql(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::vector<TransactionInfo> oneTransaction() {
    TransactionInfo tx;
    tx.txid = "aa";
    tx.type = "receive";
    tx.amount = 1.25;
    tx.time = 1700000000;
    tx.confirmations = 3;
    tx.address = "zs1a";
    return {tx};
}

// By the rules checked in WalletIdentity this is "wallet-addresses-v1\nt:t1a\nz:zs1a\n"; the
// second identity has no transparent line.
const std::string kIdentityA = Cache::makeWalletIdentity({"zs1a"}, {"t1a"});
const std::string kIdentityB = Cache::makeWalletIdentity({"zs1b"}, {});

TEST(TransactionHistoryCacheTest, WalletIdentity) {
    const std::string expected = "wallet-addresses-v1\nt:t1x\nz:zs1a\nz:zs1b\n";
    struct Case {
        std::vector<std::string> shielded;
        std::vector<std::string> transparent;
        std::string identity;
    };
    // Addresses are sorted and empty ones skipped, with the transparent lines first, so the order
    // of the input doesn't matter. Duplicates are kept. When no address is left the identity is
    // empty, without even the header line.
    const Case cases[] = {
        {{"zs1b", "zs1a", ""}, {"t1x"}, expected},
        {{"zs1a", "zs1b"}, {"", "t1x"}, expected},
        {{"zs1a", "zs1a"}, {}, "wallet-addresses-v1\nz:zs1a\nz:zs1a\n"},
        {{"", ""}, {""}, ""},
        {{}, {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cache::makeWalletIdentity(c.shielded, c.transparent), c.identity);
    }
}

TEST(TransactionHistoryCacheTest, WalletHashIsBlake2bHex) {
    EXPECT_EQ(Cache::walletHash("wallet-addresses-v1\nt:t1x\nz:zs1a\nz:zs1b\n"),
              "75a8d255899a02c7778b9d606e3e5e3b30d5d6815c132eb1d493cf16e0338260");
    // Published BLAKE2b-256 of the empty input.
    EXPECT_EQ(Cache::walletHash(""), "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8");
    // 256 bits are 32 bytes, written as 64 lowercase hex digits.
    const std::regex hex("[0-9a-f]{64}");
    // The length is given because the last string holds a zero byte, which would otherwise end it
    // after one character.
    for (const std::string& identity : {kIdentityA, kIdentityB, std::string("\xFF\x00", 2)}) {
        EXPECT_TRUE(std::regex_match(Cache::walletHash(identity), hex));
    }
}

TEST(TransactionHistoryCacheTest, DefaultPathIsInTheApplicationFolder) {
    EXPECT_EQ(fs::path(Cache::getDefaultPath()).filename(), "transaction_history.sqlite");
}

TEST(TransactionHistoryCacheTest, KeyIsHeldForOneWallet) {
    const fs::path dir = test::makeTempDir("keys");
    // The "nested" folder doesn't exist yet; a successful unlock has to create it together with
    // the database.
    Cache cache((dir / "nested" / "transaction_history.sqlite").string());
    EXPECT_FALSE(cache.unlockForWallet("", "secret"));
    EXPECT_FALSE(cache.unlockForWallet(kIdentityA, ""));
    // An empty identity never matches, whether no key is held, as here, or one is, as below.
    EXPECT_FALSE(cache.hasKeyFor(""));

    ASSERT_TRUE(cache.unlockForWallet(kIdentityA, "secret"));
    EXPECT_TRUE(fs::exists(dir / "nested" / "transaction_history.sqlite"));
    EXPECT_TRUE(cache.hasKeyFor(kIdentityA));
    EXPECT_FALSE(cache.hasKeyFor(kIdentityB));
    EXPECT_FALSE(cache.hasKeyFor(""));

    cache.clearKey();
    EXPECT_FALSE(cache.hasKeyFor(kIdentityA));
    cache.clearKey();  // without a key: still fine
    // Once the key is cleared, saving is refused even for the wallet that was unlocked before.
    EXPECT_FALSE(cache.saveSnapshot(kIdentityA, 1, "h", {}, 0, {}));
}

TEST(TransactionHistoryCacheTest, SameSecretOpensTheSnapshotAgain) {
    const std::string db = (test::makeTempDir("again") / "h.sqlite").string();
    {
        Cache cache(db);
        ASSERT_TRUE(cache.unlockForWallet(kIdentityA, "secret"));
        ASSERT_TRUE(cache.saveSnapshot(kIdentityA, 10, "h10", oneTransaction(), 5, {}));
    }
    // A second object on the same file, made after the first was destroyed, so the snapshot can
    // only come from disk.
    Cache cache(db);
    ASSERT_TRUE(cache.unlockForWallet(kIdentityA, "secret"));
    const TransactionSnapshot snap = cache.loadSnapshot(kIdentityA, 0, "");
    EXPECT_TRUE(snap.found);
    EXPECT_EQ(snap.transactions.size(), 1u);
    // Unlocking again reuses the wallet's key row and adds no other.
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM transaction_history_keys"), 1);
}

TEST(TransactionHistoryCacheTest, SaltOfAWrongLengthIsReplaced) {
    const std::string db = (test::makeTempDir("salt") / "h.sqlite").string();
    Cache cache(db);
    ASSERT_TRUE(cache.unlockForWallet(kIdentityA, "secret"));
    // Cuts the salt to two bytes while the cache already holds its key. The next unlock must read
    // the row again, notice the length and store a salt of 16 bytes.
    execSql(db, "UPDATE transaction_history_keys SET salt = x'0102'");
    ASSERT_TRUE(cache.unlockForWallet(kIdentityA, "secret"));
    EXPECT_EQ(countRows(db, "SELECT length(salt) FROM transaction_history_keys"), 16);
}

TEST(TransactionHistoryCacheTest, FolderThatCannotBeMadeIsRetriedLater) {
    const fs::path dir = test::makeTempDir("blocked");
    // A plain file with the folder's name makes creating the folder fail.
    test::writeFile(dir / "in-the-way", "file");
    Cache cache((dir / "in-the-way" / "h.sqlite").string());
    test::LogCapture log;
    EXPECT_FALSE(cache.unlockForWallet(kIdentityA, "secret"));
    EXPECT_TRUE(log.has("Failed to create transaction history cache directory: "));
    // Without a database the count is 0, not an error value.
    EXPECT_EQ(cache.snapshotCount(), 0);

    // The same object is used again: the first failure must not be remembered, so unlocking works
    // once the obstacle is gone.
    fs::remove(dir / "in-the-way");
    EXPECT_TRUE(cache.unlockForWallet(kIdentityA, "secret"));
}

TEST(TransactionHistoryCacheTest, SaveForAnotherWalletPrunesTheFirst) {
    const std::string db = (test::makeTempDir("prune") / "h.sqlite").string();
    Cache cache(db);
    ASSERT_TRUE(cache.unlockForWallet(kIdentityA, "secret"));
    ASSERT_TRUE(cache.saveSnapshot(kIdentityA, 10, "h", oneTransaction(), 5, {}));
    ASSERT_TRUE(cache.unlockForWallet(kIdentityB, "secret"));
    // Unlocking the second wallet leaves the first one's key row alone; only the save below prunes
    // it, along with the first snapshot.
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM transaction_history_keys"), 2);
    ASSERT_TRUE(cache.saveSnapshot(kIdentityB, 10, "h", {}, 5, {}));

    const std::string hashB = Cache::walletHash(kIdentityB);
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM transaction_history_keys WHERE wallet_hash <> '" + hashB + "'"), 0);
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM transaction_history_snapshots WHERE wallet_hash <> '" + hashB + "'"),
              0);
    // The one left is the second wallet's: a snapshot without transactions still counts.
    EXPECT_EQ(cache.snapshotCount(), 1);
}

TEST(TransactionHistoryCacheTest, DeleteWalletKeepsTheSalt) {
    const std::string db = (test::makeTempDir("delete") / "h.sqlite").string();
    Cache cache(db);
    ASSERT_TRUE(cache.unlockForWallet(kIdentityA, "secret"));
    ASSERT_TRUE(cache.saveSnapshot(kIdentityA, 10, "h", {}, 5, {}));
    // An empty identity names no wallet, so nothing is deleted.
    cache.deleteWallet("");
    EXPECT_EQ(cache.snapshotCount(), 1);
    cache.deleteWallet(kIdentityA);
    EXPECT_EQ(cache.snapshotCount(), 0);
    // Only the snapshot goes. The key row with its salt stays for the next unlock of this wallet.
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM transaction_history_keys"), 1);
}

}  // namespace
}  // namespace zentara
