/*
 * Reads what the library says about the wallet's files out of its replies and error texts, and
 * turns lists of such events into JSON text and back. Three of the parsers find their piece of
 * JSON in different surroundings, then hand it to the same reader, so an event means the same
 * wherever it came from. The writer uses the same member names as that reader, which lets a
 * written list be read again. Malformed input ends in an empty result instead of a JSON exception,
 * and nothing is kept between calls.
 */
#include "wallet/lite_wallet_files.h"

#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zentara::wallet {

namespace {

// A missing key or a value that is not an array gives an empty list. Entries that are not strings,
// or are empty, are skipped one by one, so ["a", "", 3, "b"] gives a and b in that order.
std::vector<std::string> pathsOf(const nlohmann::json& object, const char* key) {
    std::vector<std::string> paths;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return paths;
    for (const auto& path : *it) {
        if (path.is_string() && !path.get<std::string>().empty()) paths.push_back(path.get<std::string>());
    }
    return paths;
}

// Every member is optional: an absent one or one of the wrong type leaves the field at its empty
// value instead of rejecting the whole object. A new field has to be read here, written in jsonOf,
// and weighed in the final test if it should count as an event by itself.
std::optional<LiteWalletFileEvents> eventsOf(const nlohmann::json& files) {
    if (!files.is_object()) return std::nullopt;
    LiteWalletFileEvents events;
    const auto text = [&](const char* key) {
        const auto it = files.find(key);
        return it != files.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    events.restoredFrom = text("restored_from");
    events.problem = text("problem");
    if (const auto it = files.find("rebuilding"); it != files.end() && it->is_boolean()) {
        events.rebuilding = it->get<bool>();
    }
    events.kept = pathsOf(files, "kept");
    events.plainCopies = pathsOf(files, "plain_copies");
    events.backupError = text("backup_error");
    if (const auto it = files.find("backup_written"); it != files.end() && it->is_boolean()) {
        events.backupWritten = it->get<bool>();
    }
    events.movedAside = pathsOf(files, "moved_aside");
    events.notOwn = pathsOf(files, "not_own");
    events.foldersMovedAside = pathsOf(files, "folders_moved_aside");
    events.problemReason = text("problem_reason");
    events.backupErrorReason = text("backup_error_reason");
    const auto number = [&](const char* key) {
        const auto it = files.find(key);
        return it != files.end() && it->is_number_integer() ? it->get<int>() : 0;
    };
    events.problemOsError = number("problem_os_error");
    events.backupOsError = number("backup_os_error");
    // Both heights must be unsigned numbers, so a negative one drops the whole entry, while a
    // missing reason only leaves `why` empty.
    if (const auto it = files.find("start_tree"); it != files.end() && it->is_object()) {
        const auto height = it->find("height");
        const auto from = it->find("scans_from");
        const auto why = it->find("why");
        if (height != it->end() && height->is_number_unsigned() && from != it->end() && from->is_number_unsigned()) {
            const bool said = why != it->end() && why->is_string();
            events.startTree = LiteStartTreeRefused{height->get<std::uint64_t>(), from->get<std::uint64_t>(),
                                                    said ? why->get<std::string>() : std::string()};
        }
    }
    // An object with nothing to report counts as no event. The problem text, the two reasons and
    // the two OS error numbers do not count by themselves: {"problem_os_error": 5} gives nothing,
    // while {"backup_error": "x"} gives an event.
    if (events.restoredFrom.empty() && !events.rebuilding && events.kept.empty() && events.plainCopies.empty() &&
        events.backupError.empty() && !events.backupWritten && events.movedAside.empty() &&
        events.foldersMovedAside.empty() && !events.startTree && events.notOwn.empty()) {
        return std::nullopt;
    }
    return events;
}

// Leaves out each field that holds its empty value, which eventsOf reads back as that same value.
nlohmann::json jsonOf(const LiteWalletFileEvents& events) {
    nlohmann::json files = nlohmann::json::object();
    const auto text = [&](const char* key, const std::string& value) {
        if (!value.empty()) files[key] = value;
    };
    const auto paths = [&](const char* key, const std::vector<std::string>& value) {
        if (!value.empty()) files[key] = value;
    };
    text("restored_from", events.restoredFrom);
    text("problem", events.problem);
    if (events.rebuilding) files["rebuilding"] = true;
    paths("kept", events.kept);
    paths("plain_copies", events.plainCopies);
    text("problem_reason", events.problemReason);
    text("backup_error", events.backupError);
    text("backup_error_reason", events.backupErrorReason);
    if (events.problemOsError != 0) files["problem_os_error"] = events.problemOsError;
    if (events.backupOsError != 0) files["backup_os_error"] = events.backupOsError;
    if (events.backupWritten) files["backup_written"] = true;
    paths("moved_aside", events.movedAside);
    paths("not_own", events.notOwn);
    paths("folders_moved_aside", events.foldersMovedAside);
    if (events.startTree) {
        // Each inner pair starts with a string, so the library builds an object from these braces,
        // not an array of arrays.
        files["start_tree"] = {{"height", events.startTree->height},
                               {"scans_from", events.startTree->scansFrom},
                               {"why", events.startTree->why}};
    }
    return files;
}

constexpr const char* kListKey = "wallet_files";

}  // namespace

std::optional<LiteWalletFileEvents> parseLiteWalletFileEvents(const std::string& reply) {
    if (reply.empty() || reply.front() != '{') return std::nullopt;
    // Only the member's own value is parsed: a create's reply also holds the new seed, which
    // must not be copied into a parsed document that nobody wipes.
    static constexpr std::string_view kKey = "\"wallet_files\":";
    // The match is exact, with no space allowed between the name and its colon.
    const auto at = reply.find(kKey);
    if (at == std::string::npos) return std::nullopt;
    std::istringstream rest(reply.substr(at + kKey.size()));
    nlohmann::json files;
    try {
        // The stream operator reads one JSON value and stops, so the rest of the reply may follow:
        // from {"kept":["a"]},"x":1} only the part up to the first closing brace is parsed.
        rest >> files;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    return eventsOf(files);
}

// The marker begins with a line break, so it is found only at the start of a later line, never on
// the first. In "E\nWallet files: {}\nK" the marker is at 1, the JSON starts at 16 and the next
// break is at 18, so two characters are parsed. Broken JSON becomes a discarded value, which
// eventsOf turns away as not an object.
std::optional<LiteWalletFileEvents> parseLiteFailureFileEvents(const std::string& error) {
    static constexpr std::string_view kLine = "\nWallet files: ";
    const auto at = error.find(kLine);
    if (at == std::string::npos) return std::nullopt;
    const auto start = at + kLine.size();
    const auto end = error.find('\n', start);
    const auto files = nlohmann::json::parse(error.substr(start, end == std::string::npos ? end : end - start), nullptr,
                                             false, false);
    return eventsOf(files);
}

std::string liteWalletFileEventsListText(const std::vector<LiteWalletFileEvents>& events) {
    // Starting from an explicit array makes an empty list come out as [] and not null, which the
    // reader would refuse.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& one : events) list.push_back(jsonOf(one));
    // Paths are the file system's bytes, which need not be UTF-8.
    return nlohmann::json{{kListKey, std::move(list)}}.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// No value means the text is not such a list; an empty vector means it is one without events.
// Entries that eventsOf finds empty are dropped, and the others keep their order.
std::optional<std::vector<LiteWalletFileEvents>> parseLiteWalletFileEventsList(const std::string& text) {
    const auto doc = nlohmann::json::parse(text, nullptr, false, false);
    if (!doc.is_object()) return std::nullopt;
    const auto list = doc.find(kListKey);
    if (list == doc.end() || !list->is_array()) return std::nullopt;
    std::vector<LiteWalletFileEvents> events;
    for (const auto& files : *list) {
        if (auto one = eventsOf(files)) events.push_back(std::move(*one));
    }
    return events;
}

// The first line, less its prefix, becomes the details; the later lines may come in any order, and
// unknown ones are passed over. Without reasons for both the wallet file and the backup there is
// no result, even if kept copies were named.
std::optional<LiteWalletUnreadable> parseLiteWalletUnreadable(const std::string& error) {
    static constexpr std::string_view kErrorPrefix = "Error: ";
    static constexpr std::string_view kKept = "Kept: ";
    static constexpr std::string_view kUnreadable = "Unreadable: ";
    if (error.rfind(kErrorPrefix, 0) != 0) return std::nullopt;
    LiteWalletUnreadable unreadable;
    std::istringstream lines(error.substr(kErrorPrefix.size()));
    std::string line;
    std::getline(lines, unreadable.details);
    bool told = false;
    while (std::getline(lines, line)) {
        if (line.rfind(kKept, 0) == 0 && line.size() > kKept.size()) unreadable.kept.push_back(line.substr(kKept.size()));
        if (line.rfind(kUnreadable, 0) != 0) continue;
        const auto why = nlohmann::json::parse(line.substr(kUnreadable.size()), nullptr, false);
        if (!why.is_object()) continue;
        const auto reason = [&](const char* key) {
            const auto it = why.find(key);
            return it != why.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        unreadable.walletFile = reason("wallet_file");
        unreadable.backup = reason("backup");
        // Set anew by each such line that holds an object, so the last one decides.
        told = !unreadable.walletFile.empty() && !unreadable.backup.empty();
    }
    if (!told) return std::nullopt;
    return unreadable;
}

// An empty list stands both for a reply that is not a success and for a success that names no
// copies, so a caller cannot tell the two apart from it.
std::vector<std::string> parseLitePlainCopies(const std::string& reply) {
    // The reply names files only: nothing secret to keep out of a parsed document.
    const auto doc = nlohmann::json::parse(reply, nullptr, false, false);
    if (!doc.is_object()) return {};
    const auto result = doc.find("result");
    if (result == doc.end() || !result->is_string() || result->get<std::string>() != "success") return {};
    return pathsOf(doc, "plain_copies");
}

}  // namespace zentara::wallet
