/*
 * Keeps one salt row and one sealed snapshot row per wallet hash in SQLite, and the key that opens
 * the snapshot in memory. unlockForWallet has to succeed before anything can be sealed or opened:
 * it hashes the identity, fetches or makes the salt, derives the key and remembers which hash the
 * key belongs to. The database is opened on first need, as open() returns at once when db_ is set.
 * The row helpers readSnapshotRow, deleteSnapshot and pruneOtherWallets do not open it themselves,
 * so their callers do that first.
 */
#include "data/transaction_history_cache.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>

#include <sodium.h>
#include <sqlite3.h>

#include "data/sqlite_database.h"
#include "data/sqlite_statement.h"
#include "util/hex.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara {

namespace fs = std::filesystem;
using data::SqliteStatement;

namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// Both Argon2id costs go into the derived key. With other values the same secret and salt give
// another key, and snapshots already stored no longer decrypt.
constexpr unsigned long long kArgonOps = 2;
constexpr std::size_t kArgonMemory = 67108864;  // 64 MiB
// Binds every snapshot to this cache and format; 30 ASCII characters.
constexpr const char* kAssociatedLabel = "zentara-tx-history-snapshot-v1";

// Stored rows depend on these sizes, so the build stops if the library's constants ever differ
// from them.
static_assert(kNonceBytes == 24 && kTagBytes == 16 && crypto_pwhash_SALTBYTES == kSaltBytes);

// Copies the blob out, because SQLite's pointer is good only until the statement steps again or is
// finalised. NULL and a zero-length blob both come back empty.
std::vector<unsigned char> readBlobColumn(const SqliteStatement& stmt, int column) {
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt.get(), column));
    const int size = sqlite3_column_bytes(stmt.get(), column);
    if (!data || size <= 0) {
        return {};
    }
    return std::vector<unsigned char>(data, data + size);
}

}  // namespace

TransactionHistoryCache::TransactionHistoryCache() : TransactionHistoryCache(getDefaultPath()) {}

TransactionHistoryCache::TransactionHistoryCache(std::string dbPath) : path_(std::move(dbPath)) {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    if (sodium_init() < 0) {
        util::Logger::instance().log("Failed to initialize libsodium for transaction history cache\n");
    }
}

TransactionHistoryCache::~TransactionHistoryCache() {
    clearKey();
    close();
}

std::string TransactionHistoryCache::getDefaultPath() {
    return (fs::path(util::getAppDataDir()) / "transaction_history.sqlite").string();
}

// Sorting makes the identity independent of the order in which addresses are listed: shielded {b,
// a} with transparent {c} gives the lines t:c, z:a, z:b in either order. The prefixes keep the two
// kinds apart. A wallet that gains an address gets another identity, and with it another hash,
// salt and key.
std::string TransactionHistoryCache::makeWalletIdentity(const std::vector<std::string>& shieldedAddresses,
                                                        const std::vector<std::string>& transparentAddresses) {
    std::vector<std::string> lines;
    for (const auto& a : shieldedAddresses) {
        if (!a.empty()) {
            lines.push_back("z:" + a);
        }
    }
    for (const auto& a : transparentAddresses) {
        if (!a.empty()) {
            lines.push_back("t:" + a);
        }
    }
    // Without this, all wallets with no address would share the identity made of the heading
    // alone. Callers treat the empty result as "no wallet".
    if (lines.empty()) {
        return {};
    }
    std::sort(lines.begin(), lines.end());
    std::string identity = "wallet-addresses-v1\n";
    for (const auto& line : lines) {
        identity += line;
        identity += '\n';
    }
    return identity;
}

std::string TransactionHistoryCache::walletHash(const std::string& identity) {
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(identity.data()),
                       identity.size(), nullptr, 0);
    return util::toHex(digest, sizeof digest);
}

bool TransactionHistoryCache::open() {
    if (db_) {
        return true;
    }
    db_ = data::openCacheDatabase(path_, "transaction history cache", "transaction history cache");
    if (!db_) {
        return false;
    }
    // A database without its tables is closed again, so a set db_ means the schema is there and
    // the next call retries from the start.
    if (!createSchema()) {
        close();
        return false;
    }
    return true;
}

void TransactionHistoryCache::close() { data::closeCacheDatabase(db_, "transaction history cache"); }

bool TransactionHistoryCache::exec(const char* sql) { return data::execSql(db_, sql, "Transaction history cache"); }

bool TransactionHistoryCache::createSchema() {
    return exec("CREATE TABLE IF NOT EXISTS transaction_history_keys (wallet_hash TEXT PRIMARY KEY,salt BLOB NOT NULL)") &&
           exec("CREATE TABLE IF NOT EXISTS transaction_history_snapshots (wallet_hash TEXT PRIMARY KEY,"
                "schema_version INTEGER NOT NULL,tip_height INTEGER NOT NULL,tip_hash TEXT NOT NULL,"
                "updated_at INTEGER NOT NULL,nonce BLOB NOT NULL,ciphertext BLOB NOT NULL)");
}

// Returns the wallet's stored salt, or stores a new random one. Empty means failure; a salt that
// could not be written is not returned, since a key derived from it could not be derived again
// after a restart.
std::vector<unsigned char> TransactionHistoryCache::loadOrCreateSalt(const std::string& hash) {
    if (!open()) {
        return {};
    }
    {
        SqliteStatement select(db_, "SELECT salt FROM transaction_history_keys WHERE wallet_hash = ?");
        if (!select.ok() || !select.bindText(1, hash)) {
            return {};
        }
        if (select.step() == SQLITE_ROW) {
            auto salt = readBlobColumn(select, 0);
            // A salt of any other length falls through and is replaced. A snapshot sealed under
            // the earlier salt then no longer decrypts.
            if (salt.size() == kSaltBytes) {
                return salt;
            }
        }
    }
    std::vector<unsigned char> salt(kSaltBytes);
    randombytes_buf(salt.data(), salt.size());
    SqliteStatement insert(db_, "INSERT OR REPLACE INTO transaction_history_keys (wallet_hash, salt) VALUES (?, ?)");
    if (!insert.ok() || !insert.bindText(1, hash) || !insert.bindBlob(2, salt) || insert.step() != SQLITE_DONE) {
        return {};
    }
    return salt;
}

bool TransactionHistoryCache::deriveKey(const std::string& secret, const std::vector<unsigned char>& salt,
                                        std::array<unsigned char, 32>& key) const {
    // crypto_pwhash reads exactly 16 salt bytes through a bare pointer, so a shorter vector would
    // be read past its end.
    if (salt.size() != kSaltBytes) {
        return false;
    }
    return crypto_pwhash(key.data(), key.size(), secret.data(), secret.size(), salt.data(), kArgonOps, kArgonMemory,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// Members change only after the derivation has succeeded, so a failed unlock leaves an earlier
// wallet's key in place. The derivation takes 64 MiB and noticeable time on the calling thread.
bool TransactionHistoryCache::unlockForWallet(const std::string& identity, const std::string& secret) {
    if (identity.empty() || secret.empty() || !open()) {
        return false;
    }
    const std::string hash = walletHash(identity);
    const auto salt = loadOrCreateSalt(hash);
    if (salt.size() != kSaltBytes) {
        return false;
    }
    std::array<unsigned char, 32> derived{};
    if (!deriveKey(secret, salt, derived)) {
        sodium_memzero(derived.data(), derived.size());
        return false;
    }
    key_ = derived;
    // The local copy is wiped on both ways out, leaving key_ as the one this class keeps.
    sodium_memzero(derived.data(), derived.size());
    key_wallet_hash_ = hash;
    key_ready_ = true;
    return true;
}

bool TransactionHistoryCache::hasKeyFor(const std::string& identity) const {
    // Compares hashes, since the identity itself is not stored. An empty identity never matches.
    return key_ready_ && !identity.empty() && walletHash(identity) == key_wallet_hash_;
}

void TransactionHistoryCache::clearKey() {
    if (key_ready_) {
        sodium_memzero(key_.data(), key_.size());
    }
    key_ready_ = false;
    key_wallet_hash_.clear();
}

// The label and hash are authenticated but not stored with the ciphertext. A snapshot moved to
// another wallet's row fails to decrypt, because the hash rebuilt here differs.
std::string TransactionHistoryCache::buildAssociatedData(const std::string& hash) {
    return std::string(kAssociatedLabel) + hash;
}

bool TransactionHistoryCache::encrypt(const std::string& hash, const std::string& plaintext,
                                      std::vector<unsigned char>& nonce, std::vector<unsigned char>& ciphertext) const {
    if (!key_ready_) {
        return false;
    }
    nonce.assign(kNonceBytes, 0);
    // Every save draws a fresh nonce, as one must not be used twice with the same key. At 24
    // bytes, random nonces are long enough not to need a counter.
    randombytes_buf(nonce.data(), nonce.size());
    // The tag is appended to the text: 100 bytes of plaintext become 116 bytes of ciphertext.
    ciphertext.assign(plaintext.size() + kTagBytes, 0);
    const std::string ad = buildAssociatedData(hash);
    unsigned long long written = 0;
    if (crypto_aead_xchacha20poly1305_ietf_encrypt(
            ciphertext.data(), &written, reinterpret_cast<const unsigned char*>(plaintext.data()), plaintext.size(),
            reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nullptr, nonce.data(), key_.data()) != 0) {
        return false;
    }
    ciphertext.resize(static_cast<std::size_t>(written));
    return true;
}

bool TransactionHistoryCache::decrypt(const std::string& hash, const std::vector<unsigned char>& nonce,
                                      const std::vector<unsigned char>& ciphertext, std::string& plaintext) const {
    // The length check also guards the subtraction below: 10 bytes minus a 16-byte tag would wrap
    // round to a huge size.
    if (!key_ready_ || nonce.size() != kNonceBytes || ciphertext.size() < kTagBytes) {
        return false;
    }
    // One spare byte keeps the buffer non-null for an empty plaintext.
    std::vector<unsigned char> buffer(ciphertext.size() - kTagBytes + 1);
    const std::string ad = buildAssociatedData(hash);
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(buffer.data(), &length, nullptr, ciphertext.data(),
                                                   ciphertext.size(), reinterpret_cast<const unsigned char*>(ad.data()),
                                                   ad.size(), nonce.data(), key_.data()) != 0) {
        // A wrong key, another wallet's hash and altered bytes all end here alike, with
        // `plaintext` untouched.
        return false;
    }
    plaintext.assign(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
    sodium_memzero(buffer.data(), buffer.size());
    return true;
}

// False covers a missing row, an SQLite error and an empty nonce or ciphertext. `row` may be
// partly filled then.
bool TransactionHistoryCache::readSnapshotRow(const std::string& hash, SnapshotRow& row) {
    SqliteStatement stmt(db_,
                         "SELECT tip_height, tip_hash, updated_at, nonce, ciphertext FROM transaction_history_snapshots "
                         "WHERE wallet_hash = ?");
    if (!stmt.ok() || !stmt.bindText(1, hash) || stmt.step() != SQLITE_ROW) {
        return false;
    }
    row.tipHeight = stmt.columnInt(0);
    row.tipHash = stmt.columnText(1);
    row.updatedAt = stmt.columnInt64(2);
    row.nonce = readBlobColumn(stmt, 3);
    row.ciphertext = readBlobColumn(stmt, 4);
    return !row.nonce.empty() && !row.ciphertext.empty();
}

void TransactionHistoryCache::deleteSnapshot(const std::string& hash) {
    SqliteStatement stmt(db_, "DELETE FROM transaction_history_snapshots WHERE wallet_hash = ?");
    if (stmt.ok() && stmt.bindText(1, hash)) {
        stmt.step();
    }
}

// Removes the snapshots and salts of all wallets but this one. The wallet's own salt stays, so the
// key in memory still matches what a later unlock derives.
void TransactionHistoryCache::pruneOtherWallets(const std::string& hash) {
    // With an empty hash the condition below would match every stored wallet and empty both
    // tables.
    if (hash.empty()) {
        return;
    }
    for (const char* table : {"transaction_history_snapshots", "transaction_history_keys"}) {
        // SQLite cannot bind a table name as a parameter, so it is joined in from the two fixed
        // names above.
        const std::string sql = std::string("DELETE FROM ") + table + " WHERE wallet_hash <> ?";
        SqliteStatement stmt(db_, sql.c_str());
        if (stmt.ok() && stmt.bindText(1, hash)) {
            stmt.step();
        }
    }
}

// Only the snapshot goes. The salt row and the key in memory remain, so a later save works without
// another unlock.
void TransactionHistoryCache::deleteWallet(const std::string& identity) {
    if (identity.empty() || !open()) {
        return;
    }
    deleteSnapshot(walletHash(identity));
}

// An unopenable database or a failed query also counts as 0.
int TransactionHistoryCache::snapshotCount() {
    if (!open()) {
        return 0;
    }
    SqliteStatement stmt(db_, "SELECT COUNT(*) FROM transaction_history_snapshots");
    if (!stmt.ok() || stmt.step() != SQLITE_ROW) {
        return 0;
    }
    return stmt.columnInt(0);
}

}  // namespace zentara
