#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/store_notices.h"
#include "platform/unique_fd.h"
#include "util/logger.h"

// What the JSON stores (settings, address book, wallet index) share.
namespace zentara::data {

// The application folder joined with `fileName`. Creates the folder, with its parents,
// private to the user (0700) when it is missing; a failure to create it is thrown as
// std::filesystem::filesystem_error.
std::string appFolderFile(const std::string& fileName);

// A file of the program's own that it reads, found at its name without following anything there.
struct OwnStoreFile {
    bool found = false;               // something stands at the path that was not removed
    std::optional<std::string> text;  // the bytes of the program's own file; nothing on an error
    std::error_code error;            // found but not read, or what stands there could not be removed
    platform::UniqueFd fd;            // the file read, still open, so that only it is ever set aside
};

// Reads `path` when it is a plain file of this user with no other name (made private, 0600, as it
// is read). Anything else standing there is neither read nor kept: it loses the name as
// platform::openOwnFile frees it (a folder with content goes beside it as
// `<name>.kept-<unix seconds>`), one line is logged, the user is told (a StoreNotice of `kind`),
// and the result is as if nothing stood there.
OwnStoreFile readOwnStoreFile(const std::string& path, StoreKind kind);

// Logs what stood at `path` in place of a file of the program's own and was freed of the name
// (`what`, as describeNameAt gave it before; the folder's new name in `keptAs`), and with
// `tellUser` posts the notice of it (not of an empty folder, which held nothing).
void noteFreedName(const std::string& path, const std::string& what, const std::string& keptAs, StoreKind kind,
                   bool tellUser);
// What stands at `path`, in words for the log ("a symbolic link", "a second name of another file" ...).
std::string describeNameAt(const std::string& path);

// Moves the program's own damaged file, open as `fd` and standing at `path`, aside as
// `<path>.corrupt-<unix seconds>`, with "-2", "-3" ... added when that name is taken, so the next
// save cannot destroy what it held; the copy is made private through the descriptor. Returns the
// new name, or nothing when it could not be moved (`ec`, when given, holds the reason:
// no_such_file_or_directory when the file no longer stands at `path`).
std::optional<std::string> quarantineFile(int fd, const std::string& path, std::error_code* ec = nullptr);
// The same for what stands at `path` now: only a plain file of this user with no other name is
// moved; anything else there loses the name as readOwnStoreFile frees it, and the result is
// nothing with no_such_file_or_directory, as for nothing there.
std::optional<std::string> quarantineFile(const std::string& path, std::error_code* ec = nullptr);

// The store's own words for a file it cannot read, logged in one line:
// "<parseFailed>: <reason>; quarantined <quarantined> to <new name>", and the store the user is
// told about.
struct JsonStoreTexts {
    std::string_view parseFailed;  // "Failed to parse settings"
    std::string_view quarantined;  // "corrupt settings"
    StoreKind kind = StoreKind::Settings;
};

// What could be read from the start of a damaged JSON text: every value that stood complete
// before the damage, in its place. A number directly before the damage is left out, since the
// damage may have cut its digits.
struct SalvagedJson {
    nlohmann::json doc;  // always an object
    // JSON pointers ("" for the document, "/lite_wallet" ...) of the objects and arrays the
    // damage cut open: they may miss members or elements that stood after it.
    std::vector<std::string> cutOpen;

    bool isWhole(std::string_view pointer) const;  // found, and not cut open
};

// Removes from the array at `arrayPointer` the elements the damage cut open, so a store takes
// only records that stood whole.
void dropCutOpenElements(SalvagedJson& salvaged, const std::string& arrayPointer);

// The salvage of a text whose top-level value is an object; nothing for any other text. A NUL
// byte ends the text.
std::optional<SalvagedJson> salvageJsonObject(std::string_view text);

// What readJsonStoreFile found.
struct JsonStoreFile {
    bool found = false;                 // the store's own file, or something that could not be removed, stands at the path
    std::optional<nlohmann::json> doc;  // the document, always a JSON object
    std::string error;                  // found but no document: why
    // Found but no document: where the file was moved (empty when it could not be moved), and
    // what could be read from it.
    std::string keptCopy;
    std::optional<SalvagedJson> salvaged;
    platform::UniqueFd fd;  // the file read, still open (a document the store refuses is set aside through it)
};

// Reads a store file, as readOwnStoreFile does, as exactly one JSON object (white space around
// it only). Anything else in the file (a syntax error, bytes after the document, a NUL byte, a
// number the parser cannot hold, text that is not UTF-8, another top-level type, an empty file, a
// read error) makes it a damaged file: it is moved aside with quarantineFile, one line is logged
// and a StoreNotice is posted. Should the move fail, writeJsonStoreFile refuses to save over the
// file until a later attempt to move it succeeds.
JsonStoreFile readJsonStoreFile(const std::string& path, const JsonStoreTexts& texts);

// The salvage of a copy kept aside earlier (read only; nothing is moved or logged); nothing
// when the copy cannot be read or holds no object.
std::optional<SalvagedJson> salvageJsonStoreCopy(const std::string& keptCopy);

// The same handling for a file whose document was read but which the store refuses as a whole
// (a value of a type it cannot take). Returns where the file was moved, or nothing.
std::optional<std::string> setDamagedStoreFileAside(const JsonStoreFile& file, const std::string& path,
                                                    const JsonStoreTexts& texts, std::string_view reason);

// For a file that loaded with entries left out (malformed ones): the next save would drop them,
// so a private copy of the file as it is (read again through the descriptor it was read by) goes
// beside it now, under the name quarantineFile would give it, and the user is told; a copy of the
// same bytes kept at an earlier start is enough, and told already. When no copy can be made the
// file is moved aside before the next save, or that save is refused.
void keepCopyOfPartlyReadFile(const JsonStoreFile& file, const std::string& path, StoreKind kind);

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
