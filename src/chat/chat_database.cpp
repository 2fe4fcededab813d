/*
 * Keeps chat messages of one or more wallets in a SQLite file, with each message encrypted before
 * it is written. open derives a storage key and a wallet tag from the secret: the tag selects the
 * wallet's rows, while the key seals payloads and hashes message identities. Writes go from JSON
 * through encryptPayload to the table, and loadMessages takes the same path backwards. Deletion
 * can leave a tombstone in chat_deleted, mirrored in deleted_, which insertMessage checks. The
 * methods that read or change rows do nothing until open has succeeded.
 */
#include "chat/chat_database.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include <sodium.h>
#include <sqlite3.h>

#include "chat/chat_crypto.h"
#include "chat/chat_message_json.h"
#include "data/sqlite_database.h"
#include "data/sqlite_statement.h"
#include "platform/files.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::chat {

namespace {

namespace fs = std::filesystem;
using data::SqliteStatement;

// Fixed for good: they decide which key, tag and associated data a wallet secret gives,
// so changing one orphans every stored row.
constexpr char kStorageLabel[] = "VantorMorvel/chat-storage/1";
// Separate labels keep the tag and the storage key unrelated, so the tag, stored in the clear
// beside each row, does not give away the key.
constexpr char kWalletIdLabel[] = "VantorMorvel/chat-walletid/1";
constexpr char kAssociatedDataLabel[] = "VantorMorvel/chat-message/1:";
static_assert(sizeof kStorageLabel - 1 == 27 && sizeof kWalletIdLabel - 1 == 28 &&
              sizeof kAssociatedDataLabel - 1 == 28);

constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
static_assert(kNonceBytes == 24 && kTagBytes == 16);

// BLAKE2b takes keys of 16 to 64 bytes here, which the 27- and 28-byte labels and the 32-byte
// storage key all meet.
bool keyedHash(const std::string& message, const unsigned char* key, std::size_t keyLength,
               std::array<unsigned char, 32>& out) {
    return crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(message.data()),
                              message.size(), key, keyLength) == 0;
}

const unsigned char* label(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

}  // namespace

ChatDatabase::ChatDatabase() : ChatDatabase(defaultPath()) {}

ChatDatabase::ChatDatabase(std::string path) : path_(std::move(path)) {}

ChatDatabase::~ChatDatabase() { close(); }

std::string ChatDatabase::defaultPath() { return (fs::path(util::getAppDataDir()) / "chat_messages.sqlite").string(); }

// Can be called again for another wallet: key, tag and deleted set are replaced while an open file
// connection is kept.
bool ChatDatabase::open(const std::string& walletSecret) {
    if (sodium_init() < 0) {
        return false;
    }
    if (!keyedHash(walletSecret, label(kStorageLabel), sizeof kStorageLabel - 1, storage_key_)) {
        forgetWallet();
        return false;
    }
    std::array<unsigned char, 32> walletId{};
    if (!keyedHash(walletSecret, label(kWalletIdLabel), sizeof kWalletIdLabel - 1, walletId)) {
        sodium_memzero(walletId.data(), walletId.size());
        forgetWallet();
        return false;
    }
    wallet_tag_ = toHex32(walletId);
    sodium_memzero(walletId.data(), walletId.size());
    // Must be set before loadDeletedSet, which loads nothing while open_ is false.
    open_ = true;
    if (!openFile()) {
        forgetWallet();
        return false;
    }
    loadDeletedSet();
    return true;
}

void ChatDatabase::close() {
    forgetWallet();
    data::closeCacheDatabase(db_, "chat database");
}

// Leaves db_ alone, so the connection can serve the next open. The deleted set goes too, since its
// hashes were made with this wallet's key.
void ChatDatabase::forgetWallet() {
    sodium_memzero(storage_key_.data(), storage_key_.size());
    wallet_tag_.clear();
    open_ = false;
    deleted_.clear();
}

bool ChatDatabase::openFile() {
    if (db_) {
        return true;
    }
    const std::string parent = fs::path(path_).parent_path().string();
    std::error_code ec;
    // A bare file name such as chat.sqlite has an empty parent, so there is no directory to make.
    if (!parent.empty() && !platform::makeDirectories(parent, ec)) {
        util::Logger::instance().log("Failed to create chat database directory: %s\n", ec.message().c_str());
        return false;
    }
    db_ = data::openCacheDatabase(path_, "chat database", "chat database");
    if (!db_) {
        return false;
    }
    // The wallet tag is part of both primary keys, which keeps wallets apart in one file. The
    // IGNORE and ON CONFLICT clauses further down rely on these keys to detect duplicates.
    if (!exec("CREATE TABLE IF NOT EXISTS chat_messages (wallet_tag TEXT NOT NULL, dedup_hash TEXT NOT NULL, "
              "nonce BLOB NOT NULL, payload BLOB NOT NULL, PRIMARY KEY (wallet_tag, dedup_hash))") ||
        !exec("CREATE TABLE IF NOT EXISTS chat_deleted (wallet_tag TEXT NOT NULL, dedup_hash TEXT NOT NULL, "
              "PRIMARY KEY (wallet_tag, dedup_hash))")) {
        // A non-null db_ is read above as a file with both tables in place, so one without them
        // must not stay open.
        data::closeCacheDatabase(db_, "chat database");
        return false;
    }
    return true;
}

bool ChatDatabase::exec(const char* sql) { return data::execSql(db_, sql, "Chat database"); }

// The same message gives the same hash each time, so duplicates are found without storing the
// transaction id in the clear. Another wallet gets a different hash for it.
std::string ChatDatabase::dedupHash(const std::string& txid, std::uint64_t position) const {
    std::array<unsigned char, 32> hash{};
    keyedHash(dedupKey(txid, position), storage_key_.data(), storage_key_.size(), hash);
    return toHex32(hash);
}

// Authenticated along with the payload but not stored in it; decryption must rebuild exactly the
// same bytes.
std::string ChatDatabase::associatedData() const { return std::string(kAssociatedDataLabel) + wallet_tag_; }

bool ChatDatabase::encryptPayload(const std::string& text, std::vector<unsigned char>& nonce,
                                  std::vector<unsigned char>& ciphertext) const {
    if (!open_) {
        return false;
    }
    nonce.resize(kNonceBytes);
    // Each write, updates included, needs a fresh nonce, since reusing one under the same key
    // would break the encryption. 24 random bytes are enough to make a repeat negligible.
    randombytes_buf(nonce.data(), nonce.size());
    ciphertext.resize(text.size() + kTagBytes);
    const std::string ad = associatedData();
    unsigned long long written = 0;
    if (crypto_aead_xchacha20poly1305_ietf_encrypt(
            ciphertext.data(), &written, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
            reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nullptr, nonce.data(),
            storage_key_.data()) != 0) {
        return false;
    }
    ciphertext.resize(static_cast<std::size_t>(written));
    return true;
}

bool ChatDatabase::decryptPayload(const unsigned char* nonce, std::size_t nonceLength, const unsigned char* ciphertext,
                                  std::size_t ciphertextLength, std::string& text) const {
    // The decrypt call takes the nonce without a length, so a short one would be read past its
    // end. A payload of 116 bytes gives back 100 bytes of text.
    if (!open_ || nonceLength != kNonceBytes || ciphertextLength < kTagBytes) {
        return false;
    }
    std::vector<unsigned char> plain(ciphertextLength, 0);
    const std::string ad = associatedData();
    unsigned long long plainLength = 0;
    const bool ok = crypto_aead_xchacha20poly1305_ietf_decrypt(
                        plain.data(), &plainLength, nullptr, ciphertext, ciphertextLength,
                        reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nonce,
                        storage_key_.data()) == 0;
    if (ok) {
        text.assign(reinterpret_cast<const char*>(plain.data()), static_cast<std::size_t>(plainLength));
    }
    sodium_memzero(plain.data(), plain.size());
    return ok;
}

void ChatDatabase::loadDeletedSet() {
    deleted_.clear();
    if (!open_ || !openFile()) {
        return;
    }
    SqliteStatement select(db_, "SELECT dedup_hash FROM chat_deleted WHERE wallet_tag = ?");
    if (!select.ok() || !select.bindText(1, wallet_tag_)) {
        return;
    }
    while (select.step() == SQLITE_ROW) {
        if (!select.columnIsNull(0)) {
            deleted_.insert(select.columnText(0));
        }
    }
}

// The SQL passed in must take four parameters in this order: tag, hash, nonce, payload. True means
// that the statement ran, not that a row was added.
bool ChatDatabase::writeMessage(const ChatMessage& message, const char* sql) {
    std::string text = chatMessageToJson(message);
    std::vector<unsigned char> nonce;
    std::vector<unsigned char> payload;
    const bool sealed = encryptPayload(text, nonce, payload);
    // Wiped before the result is looked at, so a failed encryption clears the plain JSON too.
    sodium_memzero(text.data(), text.size());
    if (!sealed) {
        return false;
    }
    SqliteStatement statement(db_, sql);
    if (!statement.ok() || !statement.bindText(1, wallet_tag_) ||
        !statement.bindText(2, dedupHash(message.txid, message.position)) || !statement.bindBlob(3, nonce) ||
        !statement.bindBlob(4, payload)) {
        return false;
    }
    return statement.step() == SQLITE_DONE;
}

// True only when a new row was added; a duplicate, a tombstoned message and an error all give
// false.
bool ChatDatabase::insertMessage(const ChatMessage& message) {
    if (!open_ || !openFile()) {
        return false;
    }
    if (isDeleted(message)) {
        return false;
    }
    // An ignored duplicate also ends in SQLITE_DONE, so the change count tells the cases apart: 0
    // for a duplicate, 1 for a new row. It has to be read after the write, which the && ensures.
    return writeMessage(message,
                        "INSERT OR IGNORE INTO chat_messages (wallet_tag, dedup_hash, nonce, payload) "
                        "VALUES (?, ?, ?, ?)") &&
           sqlite3_changes(db_) > 0;
}

// Updating in place keeps the rowid, so a changed message holds its position in loadMessages;
// INSERT OR REPLACE would give it a new row at the end. Tombstones are not consulted here.
bool ChatDatabase::upsertMessage(const ChatMessage& message) {
    if (!open_ || !openFile()) {
        return false;
    }
    return writeMessage(message,
                        "INSERT INTO chat_messages (wallet_tag, dedup_hash, nonce, payload) VALUES (?, ?, ?, ?) "
                        "ON CONFLICT(wallet_tag, dedup_hash) DO UPDATE SET nonce=excluded.nonce, "
                        "payload=excluded.payload");
}

// Rows that cannot be decrypted or parsed are skipped singly, so one damaged row does not hide the
// rest.
std::vector<ChatMessage> ChatDatabase::loadMessages() {
    std::vector<ChatMessage> messages;
    if (!open_ || !openFile()) {
        return messages;
    }
    SqliteStatement select(db_, "SELECT nonce, payload FROM chat_messages WHERE wallet_tag = ? ORDER BY rowid");
    if (!select.ok() || !select.bindText(1, wallet_tag_)) {
        return messages;
    }
    while (select.step() == SQLITE_ROW) {
        // These pointers belong to the statement and hold only until its next step, so the row is
        // decrypted within the same pass.
        const auto* nonce = static_cast<const unsigned char*>(sqlite3_column_blob(select.get(), 0));
        const auto nonceLength = static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0));
        const auto* payload = static_cast<const unsigned char*>(sqlite3_column_blob(select.get(), 1));
        const auto payloadLength = static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 1));
        // SQLite returns a null pointer for an empty blob as well as for NULL.
        if (!nonce || !payload) {
            continue;
        }
        std::string text;
        if (!decryptPayload(nonce, nonceLength, payload, payloadLength, text)) {
            continue;
        }
        ChatMessage message;
        const bool parsed = chatMessageFromJson(text, message);
        sodium_memzero(text.data(), text.size());
        if (parsed) {
            messages.push_back(std::move(message));
        }
    }
    return messages;
}

// The empty test saves computing a hash when nothing has been deleted.
bool ChatDatabase::isDeleted(const ChatMessage& message) const {
    return open_ && !deleted_.empty() && deleted_.count(dedupHash(message.txid, message.position)) > 0;
}

// All or nothing: one failed statement makes the whole batch roll back. With tombstone set, 3
// messages run 6 statements, and insertMessage refuses those messages afterwards.
bool ChatDatabase::deleteMessages(const std::vector<ChatMessage>& messages, bool tombstone) {
    if (!open_ || !openFile()) {
        return false;
    }
    if (messages.empty()) {
        return true;
    }
    if (!exec("BEGIN")) {
        return false;
    }
    bool failed = false;
    std::vector<std::string> hashes;
    hashes.reserve(messages.size());
    const auto run = [this, &failed](const char* sql, const std::string& hash) {
        SqliteStatement statement(db_, sql);
        if (!statement.ok() || !statement.bindText(1, wallet_tag_) || !statement.bindText(2, hash) ||
            statement.step() != SQLITE_DONE) {
            failed = true;
        }
    };
    for (const auto& message : messages) {
        hashes.push_back(dedupHash(message.txid, message.position));
        run("DELETE FROM chat_messages WHERE wallet_tag = ? AND dedup_hash = ?", hashes.back());
        if (tombstone) {
            run("INSERT OR IGNORE INTO chat_deleted (wallet_tag, dedup_hash) VALUES (?, ?)", hashes.back());
        }
    }
    if (!exec(failed ? "ROLLBACK" : "COMMIT")) {
        return false;
    }
    if (!failed && tombstone) {
        // Done after the commit, so the set in memory does not hold tombstones that were rolled
        // back.
        deleted_.insert(hashes.begin(), hashes.end());
    }
    return !failed;
}

// Tombstones go as well, so messages deleted earlier can be inserted again. Key and tag are kept,
// and an open wallet stays usable.
void ChatDatabase::clearWallet() {
    if (wallet_tag_.empty() || !openFile()) {
        return;
    }
    for (const char* sql : {"DELETE FROM chat_messages WHERE wallet_tag = ?", "DELETE FROM chat_deleted WHERE wallet_tag = ?"}) {
        SqliteStatement statement(db_, sql);
        if (statement.ok() && statement.bindText(1, wallet_tag_)) {
            statement.step();
        }
    }
    deleted_.clear();
}

}  // namespace zentara::chat
