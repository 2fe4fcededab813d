#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/wallet_state.h"

struct sqlite3;

namespace zentara {

// The answer of TransactionHistoryCache::loadSnapshot. Unless `found` is set, every field
// but `stale` is empty or 0.
struct TransactionSnapshot {
    bool found = false;
    bool stale = false;  // the stored snapshot no longer fitted the chain and was deleted
    int tipHeight = 0;
    std::string tipHash;
    std::int64_t updatedAt = 0;
    std::vector<TransactionInfo> transactions;
    std::unordered_map<std::string, int> shieldedScanHeights;
};

// An encrypted copy of the open wallet's transaction list in transaction_history.sqlite,
// so the history shows at once after a start or an unlock. Keys are Argon2id-derived from
// a secret the application supplies; snapshots are XChaCha20-Poly1305 sealed and bound to
// the wallet hash. Holds one wallet's data at a time. Used on the UI thread only; no lock.
class TransactionHistoryCache {
public:
    TransactionHistoryCache();
    explicit TransactionHistoryCache(std::string dbPath);
    ~TransactionHistoryCache();
    TransactionHistoryCache(const TransactionHistoryCache&) = delete;
    TransactionHistoryCache& operator=(const TransactionHistoryCache&) = delete;

    static std::string getDefaultPath();
    // "wallet-addresses-v1\n" then the sorted "t:"/"z:" entries, each ending in "\n";
    // empty when no address is given.
    static std::string makeWalletIdentity(const std::vector<std::string>& shieldedAddresses,
                                          const std::vector<std::string>& transparentAddresses);
    // 64 lower-case hex digits of the 32-byte BLAKE2b hash of the identity.
    static std::string walletHash(const std::string& identity);

    // The same secret must be given every time for a wallet: another one derives another
    // key and the stored snapshot no longer opens. The secret is not kept.
    bool unlockForWallet(const std::string& identity, const std::string& secret);
    bool hasKeyFor(const std::string& identity) const;
    void clearKey();

    bool saveSnapshot(const std::string& identity, int tipHeight, const std::string& tipHash,
                      const std::vector<TransactionInfo>& transactions, std::int64_t updatedAt,
                      const std::unordered_map<std::string, int>& shieldedScanHeights);
    TransactionSnapshot loadSnapshot(const std::string& identity, int currentHeight, const std::string& currentTipHash);

    void deleteWallet(const std::string& identity);
    int snapshotCount();

    // Closes the file, its log written into it, so that the file alone holds the snapshots;
    // the next call that needs it opens it again. The key is kept (clearKey forgets it).
    void close();

private:
    struct SnapshotRow {
        int tipHeight = 0;
        std::string tipHash;
        std::int64_t updatedAt = 0;
        std::vector<unsigned char> nonce;
        std::vector<unsigned char> ciphertext;
    };

    bool open();
    bool exec(const char* sql);
    bool createSchema();
    std::vector<unsigned char> loadOrCreateSalt(const std::string& walletHash);
    bool deriveKey(const std::string& secret, const std::vector<unsigned char>& salt,
                   std::array<unsigned char, 32>& key) const;
    bool encrypt(const std::string& walletHash, const std::string& plaintext, std::vector<unsigned char>& nonce,
                 std::vector<unsigned char>& ciphertext) const;
    bool decrypt(const std::string& walletHash, const std::vector<unsigned char>& nonce,
                 const std::vector<unsigned char>& ciphertext, std::string& plaintext) const;
    static std::string buildAssociatedData(const std::string& walletHash);
    bool readSnapshotRow(const std::string& walletHash, SnapshotRow& row);
    void deleteSnapshot(const std::string& walletHash);
    void pruneOtherWallets(const std::string& walletHash);

    sqlite3* db_ = nullptr;
    std::string path_;
    std::array<unsigned char, 32> key_{};
    bool key_ready_ = false;
    std::string key_wallet_hash_;
};

}  // namespace zentara
