#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/logger.h"

// What the JSON stores (settings, address book, wallet index) share.
namespace zentara::data {

// The application folder joined with `fileName`. Creates the folder, with its parents,
// private to the user (0700) when it is missing; a failure to create it is thrown as
// std::filesystem::filesystem_error.
std::string appFolderFile(const std::string& fileName);

// Moves an unreadable store file (or whatever stands at its name) aside as
// `<path>.corrupt-<unix seconds>`, with "-2", "-3" ... added when that name is taken, so the
// next save cannot destroy what it held; the copy is made private to the user. Returns the
// new name, or nothing when the rename failed (the file then stays where it was; `ec`, when
// given, holds the reason).
std::optional<std::string> quarantineFile(const std::string& path, std::error_code* ec = nullptr);

// The store's own words for a file it cannot read, logged in one line:
// "<parseFailed>: <reason>; quarantined <quarantined> to <new name>".
struct JsonStoreTexts {
    std::string_view parseFailed;  // "Failed to parse settings"
    std::string_view quarantined;  // "corrupt settings"
};

// What readJsonStoreFile found.
struct JsonStoreFile {
    bool found = false;                 // something stands at the path
    std::optional<nlohmann::json> doc;  // the document, always a JSON object
    std::string error;                  // found but no document: why
};

// Reads a store file as exactly one JSON object (white space around it only). Anything else
// that stands at the path (a syntax error, bytes after the document, a number the parser
// cannot hold, text that is not UTF-8, another top-level type, an empty file, a folder, a
// read error) is a damaged file: it is moved aside with quarantineFile and one line is
// logged. Should the move fail, writeJsonStoreFile refuses to save over the file until a
// later attempt to move it succeeds.
JsonStoreFile readJsonStoreFile(const std::string& path, const JsonStoreTexts& texts);

// The same handling for a file whose document was read but which the store refuses as a whole
// (a value of a type it cannot take).
void setDamagedStoreFileAside(const std::string& path, const JsonStoreTexts& texts, std::string_view reason);

// For a file that loaded with entries left out (malformed ones): the next save would drop them,
// so it first moves the file aside as quarantineFile does, or refuses to save when it cannot.
void keepFileAsideBeforeNextSave(const std::string& path);

// The "entries" array of a store document, each element read by `read`, which returns an
// optional entry: nothing leaves the element out quietly, the JSON library's type_error marks
// it malformed. Elements that are not objects are malformed too; one malformed element costs
// only itself, and their number is logged as "<store>: skipped N malformed entr(y|ies)" and
// given in `skipped`.
template <typename Read>
auto readStoreEntries(const nlohmann::json& doc, std::string_view store, Read read, std::size_t* skippedOut = nullptr) {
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
    if (skippedOut) {
        *skippedOut = skipped;
    }
    if (skipped > 0) {
        util::Logger::instance().log("%.*s: skipped %zu malformed entr%s\n", static_cast<int>(store.size()),
                                     store.data(), skipped, skipped == 1 ? "y" : "ies");
    }
    return entries;
}

// Writes a store's text over its file through writeFileAtomic. Logs
// "Could not write <store>: <path> (<reason>)" when the file cannot be written, and refuses to
// replace a damaged file that could not be set aside; both return false.
bool writeJsonStoreText(const std::string& path, const std::string& text, std::string_view store);

// writeJsonStoreText of `doc` indented by two; "Error saving <store>: <reason>" and false when
// the document cannot be written as JSON (a text that is not UTF-8).
bool writeJsonStoreFile(const std::string& path, const nlohmann::json& doc, std::string_view store);

}  // namespace zentara::data
