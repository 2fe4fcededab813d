/*
 * Saves a wallet's transaction list through the App and loads it back, to check which key opens
 * the snapshot and which rows it holds. addWallet() fills the state as a node would, a save or an
 * unlock follows, and reload() drops key and list before loading again. A wallet without a
 * passphrase gets its key back from its addresses alone, while an encrypted one needs its secret
 * after each wipe. One test also opens the SQLite file directly after shutdown.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/app.h"
#include "app_context.h"
#include "data/transaction_history_cache.h"
#include "support/test_env.h"

namespace zentara {
namespace {

// The history snapshot as the App keeps it: which key opens it and what goes into it.
class AppHistoryTest : public test::ImGuiContextTest {
protected:
    // If init() fails, the test body is skipped but TearDown() still runs.
    void SetUp() override { ASSERT_TRUE(app_.init()); }
    void TearDown() override { app_.shutdownSync(); }

    // The addresses give the wallet its identity, without which no history key can be made. The
    // entries are appended, so a test that wants other transactions clears the list first.
    void addWallet(bool encrypted) {
        WalletState& state = app_.state();
        state.shieldedAddresses.push_back({"zs1wallet", 1.0, "shielded", true, "", 1.0});
        state.transparentAddresses.push_back({"t1wallet", 0.0, "transparent", true, "", 0.0});
        state.encryptionKnown = true;
        state.encrypted = encrypted;
        state.blocks = 300;
        state.transactions.push_back({"tx-a", "receive", 1.0, 1000, 10, "zs1wallet", "", "hi"});
    }

    // Forgets the key and the list, then asks for the snapshot again.
    bool reload() {
        // The key is wiped before the load, so a true result means the key could be made again
        // without help. For an encrypted wallet this gives false until the secret is supplied.
        app_.wipeUnlockedState();
        app_.state().transactions.clear();
        app_.loadTransactionHistory();
        return app_.historyLoadedFromCache();
    }

    App app_;
};

TEST_F(AppHistoryTest, AWalletWithoutPassphraseKeepsItsHistory) {
    addWallet(false);
    app_.saveTransactionHistory();
    ASSERT_TRUE(reload());
    ASSERT_EQ(app_.state().transactions.size(), 1u);
    EXPECT_EQ(app_.state().transactions[0].memo, "hi");
    // A cached list does not replace the node's: the full refresh stays pending, and the height is
    // the 300 that addWallet() set.
    EXPECT_TRUE(app_.fullTxRefreshPending());
    EXPECT_EQ(app_.lastTxHeight(), 300);
    // A second load waits until the flag is cleared, even with the list emptied meanwhile.
    app_.state().transactions.clear();
    app_.loadTransactionHistory();
    EXPECT_TRUE(app_.state().transactions.empty());
}

// Exit's end closes the history cache: transaction_history.sqlite copied alone, without its
// -wal and -shm, holds the wallet's snapshot.
TEST_F(AppHistoryTest, AfterTheShutdownTheHistoryFileAloneHoldsTheSnapshot) {
    addWallet(false);
    app_.saveTransactionHistory();
    // Taken before the shutdown, while the wallet's addresses are still in the state.
    const std::string hash = app_.walletHash();
    app_.shutdownSync();
    const std::filesystem::path copy = test::makeTempDir("history-after-exit") / "transaction_history.sqlite";
    std::filesystem::copy_file(TransactionHistoryCache::getDefaultPath(), copy);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // Stays -1 if preparing, binding or stepping fails, which tells a broken query apart from a
    // table without the row (0).
    int rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM transaction_history_snapshots WHERE wallet_hash = ?", -1, &stmt,
                           nullptr) == SQLITE_OK &&
        sqlite3_bind_text(stmt, 1, hash.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        rows = sqlite3_column_int(stmt, 0);
    }
    // The statement has to be finalized before the close, because sqlite3_close refuses a
    // connection with open statements. Finalizing null does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(rows, 1);
}

TEST_F(AppHistoryTest, AnEncryptedWalletNeedsItsSecret) {
    addWallet(true);
    EXPECT_FALSE(app_.ensureTransactionHistoryKey(app_.walletIdentity()));
    // This test makes no explicit save, yet the second unlock brings the transaction back after
    // reload() emptied the list.
    app_.unlockTransactionHistory("correct horse");
    ASSERT_FALSE(reload());
    app_.unlockTransactionHistory("correct horse");
    EXPECT_EQ(app_.state().transactions.size(), 1u);
}

TEST_F(AppHistoryTest, ASecretGivenBeforeTheAddressesWaitsForThem) {
    app_.state().encryptionKnown = true;
    app_.state().encrypted = true;
    // There are no addresses yet and so no identity to make a key for; the secret is kept until
    // ensureTransactionHistoryKey() can use it.
    app_.unlockTransactionHistory("early secret");
    addWallet(true);
    EXPECT_TRUE(app_.ensureTransactionHistoryKey(app_.walletIdentity()));
    app_.saveTransactionHistory();
    // The kept secret was used up: a later key needs the secret again.
    ASSERT_FALSE(reload());
    app_.unlockTransactionHistory("early secret");
    EXPECT_EQ(app_.state().transactions.size(), 1u);
}

TEST_F(AppHistoryTest, PendingRowsAreNeverSaved) {
    addWallet(false);
    // With only a pending row in the list there is nothing to store, so the reload finds no
    // snapshot.
    app_.state().transactions.clear();
    app_.trackOperation("opid-1");
    app_.addPendingSend("opid-1", "zs1wallet", "zs1other", 0.5, "", 0.0001);
    app_.saveTransactionHistory();
    EXPECT_FALSE(reload());

    app_.state().transactions.push_back({"tx-b", "receive", 2.0, 1001, 4, "t1wallet", "", ""});
    // reload() cleared the list, so the pending row is added again next to a real one. Of the two,
    // only tx-b may come back.
    app_.addPendingSend("opid-1", "zs1wallet", "zs1other", 0.5, "", 0.0001);
    app_.saveTransactionHistory();
    ASSERT_TRUE(reload());
    ASSERT_EQ(app_.state().transactions.size(), 1u);
    EXPECT_EQ(app_.state().transactions[0].txid, "tx-b");
}

// An address entry with an empty string does not count: identity and hash stay empty and no key is
// made.
TEST_F(AppHistoryTest, AnEmptyWalletHasNoIdentity) {
    app_.state().shieldedAddresses.push_back({"", 0, "shielded", true, "", 0});
    EXPECT_EQ(app_.walletIdentity(), "");
    EXPECT_EQ(app_.walletHash(), "");
    EXPECT_FALSE(app_.ensureTransactionHistoryKey(app_.walletIdentity()));
}

}  // namespace
}  // namespace zentara
