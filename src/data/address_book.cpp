#include "data/address_book.h"

#include <exception>
#include <optional>

#include <nlohmann/json.hpp>

#include "data/json_store.h"
#include "util/logger.h"

namespace zentara {

using Json = nlohmann::json;

namespace {

bool isGlobalScope(const std::string& scope) { return scope.empty() || scope == "global"; }

}  // namespace

std::string AddressBook::getDefaultPath() { return data::appFolderFile("addressbook.json"); }

namespace {

Json bookDocument(const std::vector<AddressBook::Entry>& entries) {
    Json list = Json::array();
    for (const auto& e : entries) {
        Json item = {
            {"label", e.label},
            {"address", e.address},
            {"notes", e.notes},
            {"scope", e.scope.empty() ? std::string("global") : e.scope},
        };
        if (!e.avatar.empty()) {
            item["avatar"] = e.avatar;
        }
        list.push_back(std::move(item));
    }
    return {{"entries", std::move(list)}};
}

std::vector<AddressBook::Entry> readEntries(const Json& doc, std::size_t* skipped) {
    return data::readStoreEntries(doc, "Address book", [](const Json& element) -> std::optional<AddressBook::Entry> {
        AddressBook::Entry entry;
        entry.label = element.value("label", std::string());
        entry.address = element.value("address", std::string());
        entry.notes = element.value("notes", std::string());
        entry.scope = element.value("scope", std::string("global"));
        entry.avatar = element.value("avatar", std::string());
        if (entry.address.empty()) {
            return std::nullopt;
        }
        return entry;
    }, skipped);
}

}  // namespace

bool AddressBook::load() {
    auto& log = util::Logger::instance();
    path = getDefaultPath();
    const auto file = data::readJsonStoreFile(path, {.parseFailed = "Error loading address book",
                                                     .quarantined = "unreadable address book",
                                                     .kind = data::StoreKind::AddressBook});
    if (!file.found) {
        return true;
    }
    if (!file.doc) {
        // The contacts that stood whole before the damage; the kept copy holds all of them.
        if (file.salvaged) {
            try {
                data::SalvagedJson salvaged = *file.salvaged;
                data::dropCutOpenElements(salvaged, "/entries");
                // Nothing read leaves the book as it was, as a file that cannot be read at all does.
                auto read = readEntries(salvaged.doc, nullptr);
                if (!read.empty()) {
                    entries = std::move(read);
                    ++revision;
                    // Written at once, once the damaged file is out of the way: the next start finds
                    // them in their place, not only in the copy.
                    if (!file.keptCopy.empty()) data::writeJsonStoreFile(path, bookDocument(entries), "address book");
                }
            } catch (const std::exception& e) {
                log.log("Error loading address book: %s\n", e.what());
            }
        }
        return false;
    }
    try {
        const Json& doc = *file.doc;
        std::size_t skipped = 0;
        entries = readEntries(doc, &skipped);
        if (skipped > 0) {
            data::keepCopyOfPartlyReadFile(file, path, data::StoreKind::AddressBook);
        }
        log.log("Address book loaded: %zu entries\n", entries.size());
        ++revision;
        return true;
    } catch (const std::exception& e) {
        log.log("Error loading address book: %s\n", e.what());
        return false;
    }
}

bool AddressBook::save() {
    if (path.empty()) {
        path = getDefaultPath();
    }
    if (!data::writeJsonStoreFile(path, bookDocument(entries), "address book")) {
        return false;
    }
    util::Logger::instance().log("Address book saved: %zu entries\n", entries.size());
    return true;
}

bool AddressBook::addEntry(const Entry& entry) {
    if (hasDuplicate(entry.address, entry.scope, -1)) {
        return false;
    }
    entries.push_back(entry);
    ++revision;
    return save();
}

bool AddressBook::updateEntry(std::size_t index, const Entry& entry) {
    if (index >= entries.size()) {
        return false;
    }
    if (hasDuplicate(entry.address, entry.scope, static_cast<int>(index))) {
        return false;
    }
    entries[index] = entry;
    ++revision;
    return save();
}

bool AddressBook::removeEntry(std::size_t index) {
    if (index >= entries.size()) {
        return false;
    }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    ++revision;
    return save();
}

int AddressBook::findByAddress(const std::string& address) const {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].address == address) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool AddressBook::hasDuplicate(const std::string& address, const std::string& scope, int ignoreIndex) const {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (static_cast<int>(i) == ignoreIndex || entries[i].address != address) {
            continue;
        }
        if (isGlobalScope(entries[i].scope) || isGlobalScope(scope) || entries[i].scope == scope) {
            return true;
        }
    }
    return false;
}

int AddressBook::migrateLegacyScopes(const std::string& newScope) {
    if (newScope.empty()) {
        return 0;
    }
    int changed = 0;
    for (auto& e : entries) {
        if (!e.scope.empty() && e.scope != "global" && e.scope.rfind("w:", 0) != 0) {
            e.scope = newScope;
            ++changed;
        }
    }
    if (changed > 0) {
        ++revision;
        save();
    }
    return changed;
}

}  // namespace zentara
