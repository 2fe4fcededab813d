#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace zentara::ui {

// What the B-tree walk of a node wallet file counted. Every field starts at zero.
struct WalletDatKeyScan {
    bool complete = false;   // every tree was walked within the limits
    bool wholeFile = false;  // the bytes read are the whole file
    int32_t tKeys = 0;       // "key", "wkey", "ckey"
    int32_t zKeys = 0;       // "zkey", "czkey", "sapzkey", "csapzkey"
    int32_t names = 0;       // "name"
    int32_t txs = 0;         // "tx"
    int64_t earliestKeyTime = 0;  // smallest positive "keymeta" creation time
    bool encrypted = false;       // "mkey"
    bool hd = false;              // "hdseed", "chdseed", "hdchain"
    uint32_t seedKind = 0;        // first usable "hdchain": 1 seed phrase, 2 HD without one
    uint64_t bytesRead = 0;
};

// What the byte scan of a node wallet file found. Every field starts at zero.
struct WalletDatRecordScan {
    bool berkeleyDb = false;  // the B-tree magic at offset 12, in either byte order
    bool encrypted = false;
    bool hd = false;
    bool zKeys = false;
    bool conclusive = false;  // the flags describe the whole file
    uint64_t bytesRead = 0;
};

// Both read the file, never write it, and report no errors: a short, foreign or damaged file
// gives the counts gathered before the problem with `complete` (or `berkeleyDb`) false. The
// walk holds min(limit, file size) bytes and is bounded in pages and records, so a hostile
// file can neither make it read outside the buffer nor loop.
WalletDatKeyScan parseWalletDatKeys(const std::string& path, uint64_t limit);
WalletDatRecordScan scanWalletDatRecords(const std::string& path, uint64_t limit);

// The walk over bytes already in memory (the fuzz target's entry); `fileSize` decides
// `wholeFile`.
WalletDatKeyScan parseWalletDatKeyBytes(const unsigned char* bytes, uint64_t count, uint64_t fileSize);
// The byte scan over a stream positioned anywhere (it reads from the start).
WalletDatRecordScan scanWalletDatRecordStream(std::istream& in, uint64_t limit);

}  // namespace zentara::ui
