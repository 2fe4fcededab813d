#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentara {

// Every wallet file the program has opened, with a few figures about each, and the extra
// folders the wallets dialog searches; kept in wallets.json. Nothing saves except save().
// Used on the UI thread only; no lock.
class WalletIndex {
public:
    struct Entry {
        std::string file;      // the key, compared byte for byte
        std::string name;
        std::string identity;  // wallet hash of the wallet's addresses
        std::string scopeId;   // "w:<32 hex>"
        double balance = -1.0;          // negative: never recorded
        std::int64_t addresses = -1;    // negative: never recorded
        std::int64_t lastOpened = 0;    // Unix seconds; 0: never recorded
        std::int64_t size = 0;          // bytes; 0: never recorded
        bool syncedHere = false;
    };

    WalletIndex() = default;

    // The application folder's wallets.json; creates the folder when missing (a failure is
    // thrown as a filesystem error).
    static std::string getDefaultPath();

    bool load();
    bool save();

    // Valid until `entries` changes.
    Entry* find(const std::string& file);
    const Entry* find(const std::string& file) const;
    // True when `entries` changed.
    bool upsert(const Entry& entry);
    bool addExtraFolder(const std::string& folder);
    bool removeExtraFolder(const std::string& folder);

    std::vector<Entry> entries;
    std::vector<std::string> extraFolders;
    std::string path;
};

}  // namespace zentara
