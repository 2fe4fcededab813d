// The snapshot document of the transaction history cache: built, sealed and stored on
// save; opened, checked against the chain tip and parsed on load.

#include <exception>

#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sqlite3.h>

#include "data/json_numbers.h"
#include "data/sqlite_statement.h"
#include "data/transaction_history_cache.h"

namespace zentara {

using Json = nlohmann::json;
using data::SqliteStatement;

namespace {

// Written into the row and the sealed document. The load accepts only an equal number in the
// document, so raising it makes existing snapshots read as not found until the next save replaces
// them.
constexpr int kSchemaVersion = 1;

// Wipes a decrypted document however the load ends.
class WipeOnExit {
public:
    // Keeps a reference, so the text must outlive this object and must not be reallocated
    // meanwhile: the wipe covers only the buffer the string holds at the end.
    explicit WipeOnExit(std::string& text) : text_(text) {}
    ~WipeOnExit() { sodium_memzero(text_.data(), text_.size()); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    std::string& text_;
};

// Can throw when memory runs out; saveSnapshot catches that. The keys written here are the ones
// loadSnapshot looks up, so the two must change together.
std::string buildDocumentText(const std::string& hash, int tipHeight, const std::string& tipHash,
                              const std::vector<TransactionInfo>& transactions, std::int64_t updatedAt,
                              const std::unordered_map<std::string, int>& scanHeights) {
    Json list = Json::array();
    for (const auto& tx : transactions) {
        list.push_back(Json{
            {"txid", tx.txid},
            {"type", tx.type},
            {"amount", tx.amount},
            {"timestamp", tx.time},
            {"confirmations", tx.confirmations},
            {"address", tx.address},
            {"from_address", tx.fromAddress},
            {"memo", tx.memo},
        });
    }
    Json heights = Json::object();
    for (const auto& [key, height] : scanHeights) {
        // Entries without a key or with a negative height are left out: of {a: -1, b: 500} only b
        // is stored.
        if (!key.empty() && height >= 0) {
            heights[key] = height;
        }
    }
    const Json doc = {
        {"schema_version", kSchemaVersion},
        {"wallet_hash", hash},
        {"tip_height", tipHeight},
        {"tip_hash", tipHash},
        {"updated_at", updatedAt},
        {"transactions", std::move(list)},
        {"shielded_scan_heights", std::move(heights)},
    };
    // Memos are written by other people and need not be valid UTF-8; such bytes are stored
    // as U+FFFD rather than letting one memo make every later save fail.
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// Seals the whole list and replaces the wallet's earlier row. False means nothing was stored, and
// the earlier snapshot, if there is one, still stands.
bool TransactionHistoryCache::saveSnapshot(const std::string& identity, int tipHeight, const std::string& tipHash,
                                           const std::vector<TransactionInfo>& transactions, std::int64_t updatedAt,
                                           const std::unordered_map<std::string, int>& shieldedScanHeights) {
    // The key must belong to this very wallet. Sealed under another wallet's key, the row could
    // not be opened after this wallet's next unlock.
    if (!hasKeyFor(identity) || !open()) {
        return false;
    }
    const std::string hash = walletHash(identity);
    std::vector<unsigned char> nonce;
    std::vector<unsigned char> ciphertext;
    try {
        std::string text = buildDocumentText(hash, tipHeight, tipHash, transactions, updatedAt, shieldedScanHeights);
        const bool sealed = encrypt(hash, text, nonce, ciphertext);
        // Wiped before the result is looked at, so the plain document is cleared whether or not
        // sealing worked.
        sodium_memzero(text.data(), text.size());
        if (!sealed) {
            return false;
        }
    } catch (const std::exception&) {  // out of memory while building the document
        return false;
    }

    // wallet_hash is the primary key, so OR REPLACE keeps one snapshot for each wallet.
    SqliteStatement stmt(db_,
                         "INSERT OR REPLACE INTO transaction_history_snapshots (wallet_hash, schema_version, tip_height, "
                         "tip_hash, updated_at, nonce, ciphertext) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // The indexes follow the column order of the INSERT. A negative tip height is stored as 0 in
    // its column.
    if (!stmt.ok() || !stmt.bindText(1, hash) || !stmt.bindInt(2, kSchemaVersion) ||
        !stmt.bindInt(3, tipHeight < 0 ? 0 : tipHeight) || !stmt.bindText(4, tipHash) ||
        !stmt.bindInt64(5, updatedAt) || !stmt.bindBlob(6, nonce) || !stmt.bindBlob(7, ciphertext) ||
        stmt.step() != SQLITE_DONE) {
        return false;
    }
    // Runs only after the new row is written, so a failed save does not cost another wallet its
    // data.
    pruneOtherWallets(hash);
    return true;
}

// Needs an earlier unlockForWallet for the same identity. The checks run from cheap to costly:
// key, row, chain tip, then decryption and parsing. Only a snapshot that does not fit the chain is
// deleted; one that fails to decrypt or parse stays stored and is answered as not found.
TransactionSnapshot TransactionHistoryCache::loadSnapshot(const std::string& identity, int currentHeight,
                                                          const std::string& currentTipHash) {
    TransactionSnapshot answer;
    if (!key_ready_ || identity.empty()) {
        return answer;
    }
    const std::string hash = walletHash(identity);
    // Compares the hash directly instead of calling hasKeyFor, which would compute it a second
    // time.
    if (hash != key_wallet_hash_ || !open()) {
        return answer;
    }
    SnapshotRow row;
    if (!readSnapshotRow(hash, row)) {
        return answer;
    }

    // A height of 0 or less skips the check, so a snapshot can be shown before the chain height is
    // known.
    if (currentHeight > 0) {
        // Take a snapshot saved at height 1200. At a current height of 1199 it lies above the
        // chain and is stale; at 1200 it is stale only if both tip hashes are known and differ; at
        // 1300 it is accepted without comparing hashes.
        const bool aboveChain = row.tipHeight > currentHeight;
        const bool otherBranch = row.tipHeight == currentHeight && !currentTipHash.empty() && !row.tipHash.empty() &&
                                 currentTipHash != row.tipHash;
        if (aboveChain || otherBranch) {
            deleteSnapshot(hash);
            answer.stale = true;
            return answer;
        }
    }

    std::string text;
    if (!decrypt(hash, row.nonce, row.ciphertext, text)) {
        return answer;
    }
    // Declared after `text`, so it is destroyed first and wipes the buffer while the string still
    // owns it.
    const WipeOnExit wipe(text);
    try {
        const Json doc = Json::parse(text);
        if (!doc.is_object()) {
            return answer;
        }
        const auto version = doc.find("schema_version");
        if (version == doc.end() || data::clampedJsonInteger<int>(*version) != kSchemaVersion) {
            return answer;
        }
        // The hash inside the document must agree as well, besides the one bound in as associated
        // data.
        if (doc.value("wallet_hash", std::string()) != hash) {
            return answer;
        }
        const auto list = doc.find("transactions");
        if (list == doc.end() || !list->is_array()) {
            return answer;
        }
        for (const auto& element : *list) {
            // An element that is not an object is passed over, and a missing member takes its
            // default. A text or amount member of the wrong type throws instead, and the catch
            // below then gives up the whole snapshot.
            if (!element.is_object()) {
                continue;
            }
            TransactionInfo tx;
            tx.txid = element.value("txid", std::string());
            tx.type = element.value("type", std::string());
            tx.amount = element.value("amount", 0.0);
            tx.time = data::clampedJsonValue<std::int64_t>(element, "timestamp", 0);
            tx.confirmations = data::clampedJsonValue<int>(element, "confirmations", 0);
            tx.address = element.value("address", std::string());
            tx.fromAddress = element.value("from_address", std::string());
            tx.memo = element.value("memo", std::string());
            answer.transactions.push_back(std::move(tx));
        }
        const auto heights = doc.find("shielded_scan_heights");
        if (heights != doc.end() && heights->is_object()) {
            for (const auto& [key, value] : heights->items()) {
                if (!key.empty() && value.is_number_integer()) {
                    answer.shieldedScanHeights[key] = data::clampedJsonInteger<int>(value);
                }
            }
        }
        // Tip and time come from the row's columns, the values judged against the chain above, so
        // a tip saved as -1 comes back as 0.
        answer.tipHeight = row.tipHeight;
        answer.tipHash = row.tipHash;
        answer.updatedAt = row.updatedAt;
        // Set last, so an exception while reading the lists leaves the answer as not found.
        answer.found = true;
    } catch (const std::exception&) {
        // Entries read before the failure are dropped, as an answer that is not found must carry
        // no transactions or heights.
        answer.transactions.clear();
        answer.shieldedScanHeights.clear();
    }
    return answer;
}

}  // namespace zentara
