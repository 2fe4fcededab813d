#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/logger.h"

// What the JSON stores (settings, address book, wallet index) share.
namespace zentara::data {

// The application folder joined with `fileName`. Creates the folder, with its parents,
// when it is missing; a failure to create it is thrown as std::filesystem::filesystem_error.
std::string appFolderFile(const std::string& fileName);

// Moves an unreadable store file aside as `<path>.corrupt-<unix seconds>` so that the
// next save cannot destroy what it held. Returns the new name, or nothing when the
// rename failed (the file then stays where it was).
std::optional<std::string> quarantineFile(const std::string& path);

// The store's own log lines for readJsonStoreFile.
struct JsonStoreTexts {
    // Logged as "<parseFailed>: <parser's text>" when the file is there but cannot be read;
    // empty: the caller reports the failure itself.
    std::string_view parseFailed;
    // Logged as "Quarantined <quarantined> to <new name>" once unparsable content is moved aside.
    std::string_view quarantined;
};

// What readJsonStoreFile found.
struct JsonStoreFile {
    bool found = false;                 // the file could be opened
    std::optional<nlohmann::json> doc;  // the parsed document
    std::string error;                  // found but no document: the reader's text
};

// Opens and parses a store file. A file that is there but is not JSON is moved aside with
// quarantineFile: the store is not saved anywhere else, and the next save must not
// replace what it may still hold.
JsonStoreFile readJsonStoreFile(const std::string& path, const JsonStoreTexts& texts);

// The "entries" array of a store document, each element read by `read`, which returns an
// optional entry: nothing leaves the element out quietly, the JSON library's type_error marks
// it malformed. Elements that are not objects are malformed too; one malformed element costs
// only itself, and their number is logged as "<store>: skipped N malformed entr(y|ies)".
template <typename Read>
auto readStoreEntries(const nlohmann::json& doc, std::string_view store, Read read) {
    using Entry = typename decltype(read(doc))::value_type;
    std::vector<Entry> entries;
    if (!doc.is_object()) {
        return entries;
    }
    const auto list = doc.find("entries");
    if (list == doc.end() || !list->is_array()) {
        return entries;
    }
    std::size_t skipped = 0;
    for (const auto& element : *list) {
        if (!element.is_object()) {
            ++skipped;
            continue;
        }
        try {
            if (auto entry = read(element)) {
                entries.push_back(std::move(*entry));
            }
        } catch (const nlohmann::json::type_error&) {
            ++skipped;
        }
    }
    if (skipped > 0) {
        util::Logger::instance().log("%.*s: skipped %zu malformed entr%s\n", static_cast<int>(store.size()),
                                     store.data(), skipped, skipped == 1 ? "y" : "ies");
    }
    return entries;
}

// Writes `doc` over the store file through a temporary file, indented by two. Logs
// "Could not write <store>: <path>" when the file cannot be written, and
// "Error saving <store>: <reason>" when the document cannot be written as JSON (a text that is
// not UTF-8); both return false.
bool writeJsonStoreFile(const std::string& path, const nlohmann::json& doc, std::string_view store);

}  // namespace zentara::data
