/*
 * Keeps the list of known wallet files and extra folders in memory and moves it to and from a JSON
 * file. load() fills the lists anew from the file, salvaging what it can from a damaged one, and
 * save() writes both lists back whole. The editing methods change memory only; their bool tells
 * the caller whether anything changed and a save is worthwhile. An entry is identified by its
 * `file` text, compared exactly, and upsert keeps that text unique among the entries it adds.
 */
#include "data/wallet_index.h"

#include <algorithm>
#include <exception>
#include <optional>

#include <nlohmann/json.hpp>

#include "data/json_numbers.h"
#include "data/json_store.h"
#include "util/logger.h"

namespace zentara {

using Json = nlohmann::json;

namespace {

// Throws the library's type_error for a member of a type the file format does not accept.
WalletIndex::Entry readEntry(const Json& element) {
    WalletIndex::Entry e;
    e.file = element.value("file", std::string());
    // `file` is the entry's key, so without it the other members are not read and the caller drops
    // the entry.
    if (e.file.empty()) {
        return e;
    }
    // An entry without a name shows its file instead. For balance and addresses the default is -1,
    // so a missing value stays distinct from a real 0.
    e.name = element.value("name", e.file);
    e.identity = element.value("identity", std::string());
    e.scopeId = element.value("scopeId", std::string());
    e.balance = element.value("balance", -1.0);
    e.addresses = data::clampedJsonValue<std::int64_t>(element, "addresses", -1);
    e.lastOpened = data::clampedJsonValue<std::int64_t>(element, "lastOpened", 0);
    e.size = data::clampedJsonValue<std::int64_t>(element, "size", 0);
    e.syncedHere = element.value("syncedHere", false);
    return e;
}

}  // namespace

std::string WalletIndex::getDefaultPath() { return data::appFolderFile("wallets.json"); }

namespace {

// The entries and folders of a document; `skipped` counts the entries left out as malformed.
void readDocument(const Json& doc, WalletIndex& index, std::size_t* skipped) {
    auto& log = util::Logger::instance();
    if (!doc.is_object()) {
        return;
    }
    // An entry without a file gives nullopt. One with a member of the wrong type is logged and the
    // error passed on to readStoreEntries.
    const auto read = [&log](const Json& element) -> std::optional<WalletIndex::Entry> {
        try {
            WalletIndex::Entry e = readEntry(element);
            if (e.file.empty()) {
                return std::nullopt;
            }
            return e;
        } catch (const Json::type_error& e) {
            log.log("Wallet index: skipped malformed entry: %s\n", e.what());
            throw;
        }
    };
    index.entries = data::readStoreEntries(doc, "Wallet index", read, skipped);
    const auto folders = doc.find("extraFolders");
    if (folders != doc.end() && folders->is_array()) {
        for (const auto& folder : *folders) {
            // The type is checked first, because get_ref throws on anything but a string.
            if (folder.is_string() && !folder.get_ref<const std::string&>().empty()) {
                index.extraFolders.push_back(folder.get<std::string>());
            }
        }
    }
}

}  // namespace

// True means the index can be taken as read, including when no file exists yet. False means the
// file was damaged or reading it failed; the lists may still hold salvaged wallets then, so false
// does not mean empty.
bool WalletIndex::load() {
    auto& log = util::Logger::instance();
    path = getDefaultPath();
    // Cleared before the file is read, so a failed load does not leave entries from an earlier
    // one.
    entries.clear();
    extraFolders.clear();
    const auto file = data::readJsonStoreFile(path, {.parseFailed = "Error loading wallet index",
                                                     .quarantined = "unreadable wallet index",
                                                     .kind = data::StoreKind::WalletIndex});
    if (!file.found) {
        return true;
    }
    if (!file.doc) {
        // The wallets that stood whole before the damage; the kept copy holds all of them.
        if (file.salvaged) {
            try {
                data::SalvagedJson salvaged = *file.salvaged;
                data::dropCutOpenElements(salvaged, "/entries");
                readDocument(salvaged.doc, *this, nullptr);
                // Written at once, once the damaged file is out of the way: the next start finds
                // them in their place, not only in the copy.
                if (!file.keptCopy.empty() && (!entries.empty() || !extraFolders.empty())) save();
            } catch (const std::exception& e) {
                log.log("Error loading wallet index: %s\n", e.what());
            }
        }
        return false;
    }
    try {
        std::size_t skipped = 0;
        readDocument(*file.doc, *this, &skipped);
        // The file parsed, but some entries were left out and the next save() would drop them for
        // good, so a copy is kept first.
        if (skipped > 0) {
            data::keepCopyOfPartlyReadFile(file, path, data::StoreKind::WalletIndex);
        }
        log.log("Wallet index loaded: %zu wallets, %zu extra folders\n", entries.size(), extraFolders.size());
        return true;
    } catch (const std::exception& e) {
        log.log("Error loading wallet index: %s\n", e.what());
        return false;
    }
}

bool WalletIndex::save() {
    // An index that was never loaded has no path yet. A path that is already set is kept.
    if (path.empty()) {
        path = getDefaultPath();
    }
    Json list = Json::array();
    for (const auto& e : entries) {
        list.push_back(Json{
            {"file", e.file},
            {"name", e.name},
            {"identity", e.identity},
            {"scopeId", e.scopeId},
            {"balance", e.balance},
            {"addresses", e.addresses},
            {"lastOpened", e.lastOpened},
            {"size", e.size},
            {"syncedHere", e.syncedHere},
        });
    }
    Json folders = Json::array();
    for (const auto& f : extraFolders) {
        folders.push_back(f);
    }
    return data::writeJsonStoreFile(path, {{"entries", std::move(list)}, {"extraFolders", std::move(folders)}},
                                    "wallet index");
}

// The pointer leads into the `entries` vector. Adding an entry or loading again may move or
// destroy the elements, so it must not be held across upsert() or load().
WalletIndex::Entry* WalletIndex::find(const std::string& file) {
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.file == file; });
    return it == entries.end() ? nullptr : &*it;
}

const WalletIndex::Entry* WalletIndex::find(const std::string& file) const {
    // Casting const away is harmless here: the other overload only searches, and its result
    // becomes const again on return.
    return const_cast<WalletIndex*>(this)->find(file);
}

// Adds the entry, or overwrites the one with the same `file`. False means an equal entry was
// already there. The comparison names each field, so a field added to Entry has to be added here
// too, or a change in it alone would be neither noticed nor stored.
bool WalletIndex::upsert(const Entry& entry) {
    Entry* existing = find(entry.file);
    if (!existing) {
        entries.push_back(entry);
        return true;
    }
    // A NaN balance compares unequal, so it always counts as a change.
    const bool same = existing->name == entry.name && existing->identity == entry.identity &&
                      existing->scopeId == entry.scopeId && existing->balance == entry.balance &&
                      existing->addresses == entry.addresses && existing->lastOpened == entry.lastOpened &&
                      existing->size == entry.size && existing->syncedHere == entry.syncedHere;
    if (same) {
        return false;
    }
    *existing = entry;
    return true;
}

bool WalletIndex::addExtraFolder(const std::string& folder) {
    // Folders are compared as plain text, so two spellings of one folder count as two.
    if (folder.empty() || std::find(extraFolders.begin(), extraFolders.end(), folder) != extraFolders.end()) {
        return false;
    }
    extraFolders.push_back(folder);
    return true;
}

bool WalletIndex::removeExtraFolder(const std::string& folder) {
    const auto it = std::find(extraFolders.begin(), extraFolders.end(), folder);
    if (it == extraFolders.end()) {
        return false;
    }
    // Erasing keeps the order of the remaining folders. One match is enough, as addExtraFolder
    // lets no duplicate in.
    extraFolders.erase(it);
    return true;
}

}  // namespace zentara
