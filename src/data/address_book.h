#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentara {

// The user's contacts, kept in addressbook.json. Every change rewrites the file at once.
// Used on the UI thread only; no lock.
class AddressBook {
public:
    struct Entry {
        std::string label;
        std::string address;  // compared byte for byte
        std::string notes;
        std::string scope = "global";  // "global" (or empty) for every wallet, else "w:<32 hex>"
        std::string avatar;
    };

    AddressBook() = default;

    // The application folder's addressbook.json; creates the folder when missing (a failure
    // is thrown as a filesystem error).
    static std::string getDefaultPath();

    bool load();
    bool save();

    bool addEntry(const Entry& entry);
    bool updateEntry(std::size_t index, const Entry& entry);
    bool removeEntry(std::size_t index);

    int findByAddress(const std::string& address) const;
    // A global contact clashes with every contact of its address, and the other way round;
    // otherwise one address may appear once per wallet scope. -1 ignores no index.
    bool hasDuplicate(const std::string& address, const std::string& scope, int ignoreIndex) const;
    // Moves contacts of pre-wallet-scope scopes to `newScope`; returns how many changed.
    int migrateLegacyScopes(const std::string& newScope);

    std::vector<Entry> entries;
    std::uint64_t revision = 0;  // bumped by every change of `entries`
    std::string path;
};

}  // namespace zentara
