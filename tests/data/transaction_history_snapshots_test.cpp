/*
 * Checks the encrypted snapshot storage of TransactionHistoryCache from two sides: through its own
 * save and load calls, and through separate SQLite connections and libsodium calls that inspect,
 * damage or replace the stored row. The fixture unlocks one cache for one wallet over its own
 * database file. sealDocument and openRow derive the key independently from the stored salt, so a
 * changed parameter, label or associated data in the cache makes tests fail. The helpers' SQL
 * names no wallet, so they depend on the database holding a single row, and those that rewrite it
 * need a save first.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sqlite3.h>

#include "data/transaction_history_cache.h"
#include "support/test_env.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;
using Cache = TransactionHistoryCache;
using Bytes = std::vector<unsigned char>;

// Must be the identity the snapshots are saved under: its hash is part of the associated data, and
// a row sealed for another hash fails authentication.
const std::string kIdentity = Cache::makeWalletIdentity({"zs1a", "zs1b"}, {"t1x"});
// Shared by the fixture's unlock and the outside derivation, so that both arrive at the same key.
const std::string kSecret = "correct horse";

// The defaults stand for "no row": when readRow finds nothing, present stays false and the blobs
// stay empty.
struct Row {
    bool present = false;
    int tipHeight = 0;
    std::string tipHash;
    std::int64_t updatedAt = 0;
    Bytes nonce;
    Bytes ciphertext;
};

// Reads the snapshot row from a connection of the test's own.
Row readRow(const std::string& dbPath) {
    Row row;
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    // The step runs only if the statement compiled, so a missing table reads as an absent row
    // instead of failing the test.
    if (sqlite3_prepare_v2(db, "SELECT tip_height, tip_hash, updated_at, nonce, ciphertext FROM "
                               "transaction_history_snapshots", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        row.present = true;
        row.tipHeight = sqlite3_column_int(stmt, 0);
        row.tipHash = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        row.updatedAt = sqlite3_column_int64(stmt, 2);
        // The pointer belongs to the statement and dies with sqlite3_finalize, so the bytes are
        // copied out here. The blob is fetched before its length, the order SQLite advises.
        const auto* n = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 3));
        row.nonce.assign(n, n + sqlite3_column_bytes(stmt, 3));
        const auto* c = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 4));
        row.ciphertext.assign(c, c + sqlite3_column_bytes(stmt, 4));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return row;
}

// Replaces only the two blobs and leaves the tip columns as saved, so a later load meets the new
// bytes with the same tip. An UPDATE that matches no row still ends in SQLITE_DONE, so without an
// earlier save this changes nothing and reports no failure. It returns void because the ASSERT
// macros need that.
void writeBlobs(const std::string& dbPath, const Bytes& nonce, const Bytes& ciphertext) {
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE transaction_history_snapshots SET nonce = ?, ciphertext = ?", -1, &stmt,
                                 nullptr),
              SQLITE_OK);
    sqlite3_bind_blob(stmt, 1, nonce.data(), static_cast<int>(nonce.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(stmt, 2, ciphertext.data(), static_cast<int>(ciphertext.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Gives an empty vector when the table or the row is absent; both callers check for 16 bytes
// before deriving a key.
Bytes readSalt(const std::string& dbPath) {
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    Bytes salt;
    if (sqlite3_prepare_v2(db, "SELECT salt FROM transaction_history_keys", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* s = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 0));
        salt.assign(s, s + sqlite3_column_bytes(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return salt;
}

// Seals `document` the way the cache does, from the outside: Argon2id (2 passes, 64 MiB) of
// the secret with the stored salt, XChaCha20-Poly1305 with the 30-character label and the
// wallet hash as associated data. Writes the result over the stored row.
void sealDocument(const std::string& dbPath, const std::string& document) {
    const Bytes salt = readSalt(dbPath);
    // crypto_pwhash takes the salt as a bare pointer and reads 16 bytes from it, so a shorter salt
    // would be read past its end.
    ASSERT_EQ(salt.size(), 16u);
    unsigned char key[32];
    ASSERT_EQ(crypto_pwhash(key, sizeof key, kSecret.data(), kSecret.size(), salt.data(), 2, 67108864,
                            crypto_pwhash_ALG_ARGON2ID13),
              0);
    const std::string ad = "zentara-tx-history-snapshot-v1" + Cache::walletHash(kIdentity);
    // The 30 characters of the label plus 64 of the wallet hash. A change in either length is
    // caught here rather than as an unexplained decryption failure.
    ASSERT_EQ(ad.size(), 94u);
    Bytes nonce(24);
    randombytes_buf(nonce.data(), nonce.size());
    // Encryption appends a 16-byte authentication tag and adds no padding, so even an empty
    // document gives a 16-byte blob.
    Bytes ciphertext(document.size() + 16);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(ciphertext.data(), &length,
                                               reinterpret_cast<const unsigned char*>(document.data()), document.size(),
                                               reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nullptr,
                                               nonce.data(), key);
    writeBlobs(dbPath, nonce, ciphertext);
}

// Opens a stored row from the outside with the same derivation.
std::string openRow(const std::string& dbPath) {
    const Row row = readRow(dbPath);
    const Bytes salt = readSalt(dbPath);
    unsigned char key[32];
    if (salt.size() != 16 || crypto_pwhash(key, sizeof key, kSecret.data(), kSecret.size(), salt.data(), 2,
                                           67108864, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return "<no key>";
    }
    const std::string ad = "zentara-tx-history-snapshot-v1" + Cache::walletHash(kIdentity);
    // Drops the room for the tag. The row must therefore exist and hold at least 16 bytes, or the
    // unsigned subtraction wraps round.
    std::string plain(row.ciphertext.size() - 16, '\0');
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr,
                                                   row.ciphertext.data(), row.ciphertext.size(),
                                                   reinterpret_cast<const unsigned char*>(ad.data()), ad.size(),
                                                   row.nonce.data(), key) != 0) {
        return "<does not open>";
    }
    return plain;
}

// The two differ where storage could lose something: 0.1 has no exact binary form, one memo holds
// a multi-byte character, one amount is negative, and the second leaves fromAddress and memo
// empty.
std::vector<TransactionInfo> sampleTransactions() {
    TransactionInfo a;
    a.txid = "t1";
    a.type = "receive";
    a.amount = 0.1;
    a.time = 1700000000;
    a.confirmations = 12;
    a.address = "zs1a";
    a.fromAddress = "zs1peer";
    a.memo = "thanks \xE2\x9C\x93";
    TransactionInfo b;
    b.txid = "t2";
    b.type = "send";
    b.amount = -2.5;
    b.time = 1700000100;
    b.confirmations = 0;
    b.address = "t1dest";
    return {a, b};
}

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // sodium_init returns 1 when the library is already initialised, as it is from the second
        // test on in one process, so only a negative result is a failure.
        ASSERT_GE(sodium_init(), 0);
        ASSERT_TRUE(cache_.unlockForWallet(kIdentity, kSecret));
    }
    // Must stay declared above cache_: members are initialised in declaration order, and cache_ is
    // built from this path.
    std::string db_ = (test::makeTempDir("snapshots") / "transaction_history.sqlite").string();
    Cache cache_{db_};
};

TEST_F(SnapshotTest, SaveThenLoadGivesEverything) {
    const auto txs = sampleTransactions();
    // Of the three scan heights only "a" may come back: the one with an empty key and the one with
    // a negative height are left out.
    ASSERT_TRUE(cache_.saveSnapshot(kIdentity, 100, "hash100", txs, 1700000200, {{"a", 5}, {"", 7}, {"b", -1}}));
    // Height 0 with an empty hash means that no current tip is known, so the stored tip is not
    // judged.
    const TransactionSnapshot snap = cache_.loadSnapshot(kIdentity, 0, "");
    ASSERT_TRUE(snap.found);
    EXPECT_FALSE(snap.stale);
    EXPECT_EQ(snap.tipHeight, 100);
    EXPECT_EQ(snap.tipHash, "hash100");
    EXPECT_EQ(snap.updatedAt, 1700000200);
    ASSERT_EQ(snap.transactions.size(), txs.size());
    for (std::size_t i = 0; i < txs.size(); ++i) {
        const auto& got = snap.transactions[i];
        EXPECT_EQ(got.txid, txs[i].txid);
        EXPECT_EQ(got.type, txs[i].type);
        // Compared exactly, not within a tolerance: the stored number text must parse back to the
        // same double.
        EXPECT_EQ(got.amount, txs[i].amount);
        EXPECT_EQ(got.time, txs[i].time);
        EXPECT_EQ(got.confirmations, txs[i].confirmations);
        EXPECT_EQ(got.address, txs[i].address);
        EXPECT_EQ(got.fromAddress, txs[i].fromAddress);
        EXPECT_EQ(got.memo, txs[i].memo);
    }
    EXPECT_EQ(snap.shieldedScanHeights, (std::unordered_map<std::string, int>{{"a", 5}}));
}

TEST_F(SnapshotTest, RowHoldsASealedCompactDocument) {
    const auto txs = sampleTransactions();
    // The height of -1 shows the two copies apart: the plain column is raised to 0, while the
    // sealed document keeps -1.
    ASSERT_TRUE(cache_.saveSnapshot(kIdentity, -1, "tip", txs, 42, {{"a", 5}}));
    const Row row = readRow(db_);
    ASSERT_TRUE(row.present);
    EXPECT_EQ(row.tipHeight, 0);
    EXPECT_EQ(row.tipHash, "tip");
    EXPECT_EQ(row.updatedAt, 42);

    // The document the cache must have sealed, built here independently.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& tx : txs) {
        list.push_back({{"txid", tx.txid}, {"type", tx.type}, {"amount", tx.amount}, {"timestamp", tx.time},
                        {"confirmations", tx.confirmations}, {"address", tx.address},
                        {"from_address", tx.fromAddress}, {"memo", tx.memo}});
    }
    const nlohmann::json doc = {{"schema_version", 1}, {"wallet_hash", Cache::walletHash(kIdentity)},
                                {"tip_height", -1}, {"tip_hash", "tip"}, {"updated_at", 42},
                                {"transactions", list}, {"shielded_scan_heights", {{"a", 5}}}};
    // nlohmann::json keeps object keys sorted, so the order in which the members are listed above
    // does not affect this text, and dump() without arguments adds no whitespace.
    const std::string json = doc.dump();

    EXPECT_EQ(row.nonce.size(), 24u);
    EXPECT_EQ(row.ciphertext.size(), json.size() + 16);
    EXPECT_EQ(openRow(db_), json);
    // Pins the start of the text literally. The comparison above builds its expectation with a
    // JSON library, so this also catches a change in key order or number format that would affect
    // both sides alike.
    EXPECT_EQ(json.rfind("{\"schema_version\":1,\"shielded_scan_heights\":{\"a\":5},\"tip_hash\":\"tip\","
                         "\"tip_height\":-1,\"transactions\":[{\"address\":\"zs1a\",\"amount\":0.1,",
                         0),
              0u);

    // A second save draws a new nonce.
    ASSERT_TRUE(cache_.saveSnapshot(kIdentity, -1, "tip", txs, 42, {{"a", 5}}));
    // The arguments of both saves are identical, so the ciphertexts can differ only through the
    // nonce. Repeating a nonce under one key would break the cipher's secrecy.
    const Row again = readRow(db_);
    EXPECT_NE(again.nonce, row.nonce);
    EXPECT_NE(again.ciphertext, row.ciphertext);
}

// An empty history is a valid snapshot, and found is what tells it apart from having none.
TEST_F(SnapshotTest, EmptyListLoadsAsFound) {
    ASSERT_TRUE(cache_.saveSnapshot(kIdentity, 5, "h", {}, 1, {}));
    const TransactionSnapshot snap = cache_.loadSnapshot(kIdentity, 0, "");
    EXPECT_TRUE(snap.found);
    EXPECT_TRUE(snap.transactions.empty());
}

// Each row gives the chain's current tip against a stored tip of 100 "H". A lower height is stale,
// as is the same height with another hash. A higher one, such as 101 "other", is accepted without
// comparing hashes, and so is a height of 0 or below. An empty current hash also skips the hash
// check.
TEST_F(SnapshotTest, TipStalenessTable) {
    struct Case {
        int currentHeight;
        const char* currentHash;
        bool found;
        bool stale;
    };
    const Case cases[] = {
        {99, "H", false, true},     {100, "H", true, false},  {100, "", true, false}, {100, "other", false, true},
        {101, "other", true, false}, {0, "other", true, false}, {-5, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.currentHeight) + " " + c.currentHash);
        // Saved anew for each case, because a load that finds the snapshot stale deletes the row.
        ASSERT_TRUE(cache_.saveSnapshot(kIdentity, 100, "H", sampleTransactions(), 7, {}));
        const TransactionSnapshot snap = cache_.loadSnapshot(kIdentity, c.currentHeight, c.currentHash);
        EXPECT_EQ(snap.found, c.found);
        EXPECT_EQ(snap.stale, c.stale);
        EXPECT_EQ(readRow(db_).present, !c.stale);
        if (!snap.found) {
            EXPECT_TRUE(snap.transactions.empty());
            EXPECT_EQ(snap.tipHeight, 0);
        }
    }
}

// The mirror of the empty current hash in the table: with no hash stored, equal heights are
// enough.
TEST_F(SnapshotTest, StoredTipWithoutHashIsNotComparedByHash) {
    ASSERT_TRUE(cache_.saveSnapshot(kIdentity, 100, "", {}, 7, {}));
    EXPECT_TRUE(cache_.loadSnapshot(kIdentity, 100, "H").found);
}

TEST_F(SnapshotTest, WrongSecretNeitherFindsNorDeletes) {
    ASSERT_TRUE(cache_.saveSnapshot(kIdentity, 100, "H", sampleTransactions(), 7, {}));
    const Row before = readRow(db_);
    // Unlocking succeeds with a different secret too; the mismatch shows only when the stored row
    // fails to open.
    ASSERT_TRUE(cache_.unlockForWallet(kIdentity, "wrong secret"));
    const TransactionSnapshot snap = cache_.loadSnapshot(kIdentity, 100, "H");
    EXPECT_FALSE(snap.found);
    // Not stale, and so not deleted: a mistyped secret must not cost the user the snapshot that
    // the right one still opens.
    EXPECT_FALSE(snap.stale);
    EXPECT_EQ(readRow(db_).ciphertext, before.ciphertext);

    // A save under the new key makes loading work again without any cleaning up.
    ASSERT_TRUE(cache_.saveSnapshot(kIdentity, 101, "I", {}, 8, {}));
    EXPECT_TRUE(cache_.loadSnapshot(kIdentity, 0, "").found);
}

// The unlocked key belongs to one identity. Saving under another is refused before a row is
// written, and loading under another, or under an empty identity, finds nothing.
TEST_F(SnapshotTest, OtherWalletsKeyDoesNothing) {
    const std::string other = Cache::makeWalletIdentity({"zs1other"}, {});
    EXPECT_FALSE(cache_.saveSnapshot(other, 1, "h", {}, 1, {}));
    EXPECT_FALSE(readRow(db_).present);
    ASSERT_TRUE(cache_.saveSnapshot(kIdentity, 1, "h", {}, 1, {}));
    EXPECT_FALSE(cache_.loadSnapshot(other, 0, "").found);
    EXPECT_FALSE(cache_.loadSnapshot("", 0, "").found);
}

TEST_F(SnapshotTest, InvalidUtf8MemoIsStoredReplaced) {
    auto txs = sampleTransactions();
    txs[0].memo = "\xFF";
    // 0xC3 opens a two-byte character whose second byte is missing. By default nlohmann's dump()
    // throws on such text, which would lose the whole snapshot for one bad memo; instead each bad
    // sequence comes back as U+FFFD, the bytes EF BF BD.
    txs[1].memo = "ok \xC3";  // cut short
    ASSERT_TRUE(cache_.saveSnapshot(kIdentity, 1, "h", txs, 1, {}));
    const TransactionSnapshot snap = cache_.loadSnapshot(kIdentity, 0, "");
    ASSERT_TRUE(snap.found);
    EXPECT_EQ(snap.transactions[0].memo, "\xEF\xBF\xBD");
    EXPECT_EQ(snap.transactions[1].memo, "ok \xEF\xBF\xBD");
    EXPECT_EQ(snap.transactions[0].txid, "t1");

    // Later saves go on working.
    ASSERT_TRUE(cache_.saveSnapshot(kIdentity, 2, "h2", sampleTransactions(), 2, {}));
    EXPECT_EQ(cache_.loadSnapshot(kIdentity, 0, "").tipHeight, 2);
}

TEST_F(SnapshotTest, DamagedBlobsAreNotDecryptedAndStay) {
    ASSERT_TRUE(cache_.saveSnapshot(kIdentity, 1, "h", sampleTransactions(), 1, {}));
    const Row good = readRow(db_);
    struct Case {
        const char* name;
        Bytes nonce;
        Bytes ciphertext;
    };
    Bytes flipped = good.ciphertext;
    // One changed bit is enough for the authentication tag not to match.
    flipped[0] ^= 1;
    // The long nonce has the right first 24 bytes, so it would decrypt if the extra byte were
    // ignored; only a length check turns it away. The 15-byte ciphertext is one byte too short to
    // hold even the tag.
    const Case cases[] = {
        {"short nonce", Bytes(good.nonce.begin(), good.nonce.end() - 1), good.ciphertext},
        {"long nonce", [&] { Bytes n = good.nonce; n.push_back(0); return n; }(), good.ciphertext},
        {"short ciphertext", good.nonce, Bytes(15, 1)},
        {"flipped bit", good.nonce, flipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both blobs are written each time, so no case inherits the damage of the one before.
        writeBlobs(db_, c.nonce, c.ciphertext);
        const TransactionSnapshot snap = cache_.loadSnapshot(kIdentity, 0, "");
        EXPECT_FALSE(snap.found);
        EXPECT_FALSE(snap.stale);
        EXPECT_EQ(readRow(db_).ciphertext, c.ciphertext);
    }
}

TEST_F(SnapshotTest, DocumentChecks) {
    const std::string hash = Cache::walletHash(kIdentity);
    const std::string good = "\"wallet_hash\":\"" + hash + "\"";
    struct Case {
        std::string document;
        bool found;
        std::size_t transactions;
    };
    // These documents all decrypt, so only their content decides. Version, wallet hash and a
    // transactions array are required. A list element that is no object is skipped, so
    // [5,{"txid":"a"}] gives one transaction, but a member of the wrong type, such as a numeric
    // txid, rejects the whole document.
    const Case cases[] = {
        {"{\"schema_version\":1," + good + ",\"transactions\":[]}", true, 0},
        {"{\"schema_version\":2," + good + ",\"transactions\":[]}", false, 0},
        {"{" + good + ",\"transactions\":[]}", false, 0},
        {"{\"schema_version\":1,\"wallet_hash\":\"00\",\"transactions\":[]}", false, 0},
        {"{\"schema_version\":1," + good + "}", false, 0},
        {"{\"schema_version\":1," + good + ",\"transactions\":{}}", false, 0},
        {"{\"schema_version\":1," + good + ",\"transactions\":[5,{\"txid\":\"a\"}]}", true, 1},
        {"{\"schema_version\":1," + good + ",\"transactions\":[{\"txid\":5}]}", false, 0},
        {"{\"schema_version\":1," + good + ",\"transactions\":[{\"amount\":\"1\"}]}", false, 0},
        {"[1]", false, 0},
        {"not json", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // Gives sealDocument a row to overwrite.
        ASSERT_TRUE(cache_.saveSnapshot(kIdentity, 1, "h", {}, 1, {}));
        sealDocument(db_, c.document);
        const TransactionSnapshot snap = cache_.loadSnapshot(kIdentity, 0, "");
        EXPECT_EQ(snap.found, c.found);
        EXPECT_EQ(snap.transactions.size(), c.transactions);
        EXPECT_TRUE(readRow(db_).present);
    }
}

// Numbers convert where they can: 17.9 is cut to 17, true counts as 1, and an absent memo is
// empty. Scan heights are stricter: 5.0 and "5" are dropped because they are not JSON integers,
// and so is the empty key, while the negative -2 is kept.
TEST_F(SnapshotTest, LenientNumbersAndScanHeights) {
    const std::string document =
        "{\"schema_version\":1,\"wallet_hash\":\"" + Cache::walletHash(kIdentity) +
        "\",\"transactions\":[{\"txid\":\"a\",\"amount\":2,\"timestamp\":17.9,\"confirmations\":true}],"
        "\"shielded_scan_heights\":{\"a\":5,\"b\":5.0,\"c\":\"5\",\"\":3,\"d\":-2}}";
    ASSERT_TRUE(cache_.saveSnapshot(kIdentity, 1, "h", {}, 1, {}));
    sealDocument(db_, document);
    const TransactionSnapshot snap = cache_.loadSnapshot(kIdentity, 0, "");
    ASSERT_TRUE(snap.found);
    ASSERT_EQ(snap.transactions.size(), 1u);
    EXPECT_EQ(snap.transactions[0].amount, 2.0);
    EXPECT_EQ(snap.transactions[0].time, 17);
    EXPECT_EQ(snap.transactions[0].confirmations, 1);
    EXPECT_EQ(snap.transactions[0].memo, "");
    EXPECT_EQ(snap.shieldedScanHeights, (std::unordered_map<std::string, int>{{"a", 5}, {"d", -2}}));
}

}  // namespace
}  // namespace zentara
