#include "data/json_store.h"

#include <cerrno>
#include <ctime>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::data {

namespace fs = std::filesystem;

namespace {

// Store files that must be moved aside before a save replaces them: damaged ones that could not
// be moved yet, and ones whose load left entries out.
std::mutex g_unkeptMutex;
std::set<std::string> g_unkept;  // guarded by g_unkeptMutex

void setUnkept(const std::string& path, bool unkept) {
    std::lock_guard lock(g_unkeptMutex);
    if (unkept) {
        g_unkept.insert(path);
    } else {
        g_unkept.erase(path);
    }
}

bool isUnkept(const std::string& path) {
    std::lock_guard lock(g_unkeptMutex);
    return g_unkept.count(path) > 0;
}

int length(std::string_view text) { return static_cast<int>(text.size()); }

}  // namespace

std::string appFolderFile(const std::string& fileName) {
    const std::string dir = util::getConfigDir();
    std::error_code ec;
    if (!platform::makeDirectories(dir, ec)) {
        throw fs::filesystem_error("cannot create the application folder", fs::path(dir), ec);
    }
    return (fs::path(dir) / fileName).string();
}

std::optional<std::string> quarantineFile(const std::string& path, std::error_code* ec) {
    const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // A second damaged file within the same second must not replace the first copy.
        int renamed = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (renamed != 0 && errno == EINVAL) {
            // A file system without the no-replace flag: look before renaming.
            struct stat taken {};
            if (::lstat(target.c_str(), &taken) == 0) continue;
            renamed = ::rename(path.c_str(), target.c_str());
        }
        if (renamed == 0) {
            struct stat st {};
            if (::lstat(target.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
                const mode_t mode = S_ISDIR(st.st_mode) ? platform::kPrivateFolderMode : platform::kPrivateFileMode;
                ::chmod(target.c_str(), mode);
            }
            return target;
        }
        if (errno != EEXIST) break;
    }
    if (ec) *ec = std::error_code(errno, std::system_category());
    return std::nullopt;
}

void setDamagedStoreFileAside(const std::string& path, const JsonStoreTexts& texts, std::string_view reason) {
    auto& log = util::Logger::instance();
    std::error_code ec;
    if (const auto moved = quarantineFile(path, &ec)) {
        setUnkept(path, false);
        log.log("%.*s: %.*s; quarantined %.*s to %s\n", length(texts.parseFailed), texts.parseFailed.data(),
                length(reason), reason.data(), length(texts.quarantined), texts.quarantined.data(), moved->c_str());
        return;
    }
    setUnkept(path, true);
    log.log("%.*s: %.*s; could not quarantine %.*s (%s), so it will not be saved over\n", length(texts.parseFailed),
            texts.parseFailed.data(), length(reason), reason.data(), length(texts.quarantined),
            texts.quarantined.data(), ec.message().c_str());
}

void keepFileAsideBeforeNextSave(const std::string& path) { setUnkept(path, true); }

JsonStoreFile readJsonStoreFile(const std::string& path, const JsonStoreTexts& texts) {
    JsonStoreFile file;
    std::error_code ec;
    const auto text = platform::readFile(path, ec);
    if (!text && ec == std::errc::no_such_file_or_directory) {
        setUnkept(path, false);
        return file;
    }
    file.found = true;
    if (!text) {
        file.error = ec == std::errc::is_a_directory ? "not a regular file" : "read error: " + ec.message();
    } else {
        try {
            // parse() takes the whole text: anything after the document is a syntax error.
            nlohmann::json doc = nlohmann::json::parse(*text);
            if (doc.is_object()) {
                file.doc = std::move(doc);
            } else {
                file.error = std::string("the document is a JSON ") + doc.type_name() + ", not an object";
            }
        } catch (const std::exception& e) {
            file.error = e.what();
        }
    }
    if (file.doc) {
        setUnkept(path, false);
    } else {
        setDamagedStoreFileAside(path, texts, file.error);
    }
    return file;
}

bool writeJsonStoreText(const std::string& path, const std::string& text, std::string_view store) {
    auto& log = util::Logger::instance();
    if (isUnkept(path)) {
        std::error_code ec;
        const auto moved = quarantineFile(path, &ec);
        if (!moved && ec != std::errc::no_such_file_or_directory) {
            log.log("Not saving %.*s: %s could not be quarantined first (%s)\n", length(store), store.data(),
                    path.c_str(), ec.message().c_str());
            return false;
        }
        if (moved) log.log("Quarantined the previous %.*s to %s\n", length(store), store.data(), moved->c_str());
        setUnkept(path, false);
    }
    std::error_code ec;
    if (!platform::writeFileAtomic(path, text, ec)) {
        log.log("Could not write %.*s: %s (%s)\n", length(store), store.data(), path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool writeJsonStoreFile(const std::string& path, const nlohmann::json& doc, std::string_view store) {
    std::string text;
    try {
        text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const std::exception& e) {
        util::Logger::instance().log("Error saving %.*s: %s\n", length(store), store.data(), e.what());
        return false;
    }
    return writeJsonStoreText(path, text, store);
}

}  // namespace zentara::data
