#pragma once

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "chat/chat_message.h"

struct sqlite3;

namespace zentara::chat {

// The chat of every wallet of this user in one SQLite file, chat_messages.sqlite. Each
// message is one row: a JSON document sealed with XChaCha20-Poly1305 under a key derived
// from the wallet secret, found by a keyed hash of its dedup key and marked with a tag
// derived from the same secret, so no wallet reads or finds another's rows. chat_deleted
// holds the hashes of messages the user deleted, so the receive paths don't bring them
// back. The file and its -wal and -shm companions are private to the user (0600).
// UI thread only; no lock.
class ChatDatabase {
public:
    ChatDatabase();
    explicit ChatDatabase(std::string path);
    ~ChatDatabase();
    ChatDatabase(const ChatDatabase&) = delete;
    ChatDatabase& operator=(const ChatDatabase&) = delete;

    // <application folder>/chat_messages.sqlite
    static std::string defaultPath();

    // Derives the keys for the wallet whose secret this is and opens the file unless it is
    // open; another call switches wallets. The secret is not kept.
    bool open(const std::string& walletSecret);
    // Forgets the wallet (key wiped) and closes the file, its log written into it: the file
    // alone then holds the history. The next open opens it again.
    void close();
    bool isOpen() const { return open_; }

    // Adds the row unless the message is stored or was deleted; true only when added.
    bool insertMessage(const ChatMessage& message);
    // Adds the row or reseals it with a fresh nonce; true when the statement completed.
    bool upsertMessage(const ChatMessage& message);
    // The open wallet's readable rows, oldest first; rows that don't open are skipped.
    std::vector<ChatMessage> loadMessages();
    bool isDeleted(const ChatMessage& message) const;
    // Removes the rows (and, with `tombstone`, remembers them as deleted) in one
    // transaction; true when it committed.
    bool deleteMessages(const std::vector<ChatMessage>& messages, bool tombstone);
    // Every row and tombstone of the open wallet.
    void clearWallet();

private:
    bool openFile();
    bool exec(const char* sql);
    std::string dedupHash(const std::string& txid, std::uint64_t position) const;
    bool writeMessage(const ChatMessage& message, const char* sql);
    bool encryptPayload(const std::string& text, std::vector<unsigned char>& nonce,
                        std::vector<unsigned char>& ciphertext) const;
    bool decryptPayload(const unsigned char* nonce, std::size_t nonceLength, const unsigned char* ciphertext,
                        std::size_t ciphertextLength, std::string& text) const;
    void loadDeletedSet();
    std::string associatedData() const;
    void forgetWallet();

    sqlite3* db_ = nullptr;
    std::string path_;
    std::array<unsigned char, 32> storage_key_{};
    std::string wallet_tag_;
    bool open_ = false;
    std::unordered_set<std::string> deleted_;
};

}  // namespace zentara::chat
