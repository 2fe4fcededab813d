/*
 * Wraps file and folder operations for callers that want a plain bool or a text instead of a
 * std::error_code. Writing, creating folders and opening things on the desktop are passed to the
 * platform layer, while status checks and deletion call the system directly. Failures come back as
 * return values, and some are also logged.
 */
#include "util/file_ops.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/desktop.h"
#include "platform/files.h"
#include "util/ascii.h"
#include "util/logger.h"

namespace zentara::util {

namespace {

bool isDirectory(const std::string& path) {
    // stat follows symbolic links, so a link to a folder counts as a folder.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool writeFileAtomic(const std::string& path, const std::string& content, std::string* error) {
    std::error_code ec;
    if (platform::writeFileAtomic(path, content, ec)) return true;
    // The text is set only on failure; after a success the caller's string keeps what it held.
    if (error) *error = ec.message();
    return false;
}

bool ensureDirectory(const std::string& path, std::string* error) {
    if (path.empty()) {
        if (error) *error = "Cannot create directory: empty path.";
        return false;
    }
    if (isDirectory(path)) return true;

    std::error_code ec;
    if (platform::makeDirectories(path, ec)) return true;
    const std::string message = ec.message();
    if (error) *error = "Cannot create " + path + ": " + message + ". Check permissions / free space.";
    DEBUG_LOG("[ERROR] ensureDirectory failed for %s: %s\n", path.c_str(), message.c_str());
    return false;
}

bool deleteFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return true;
    // errno is read before any other call can change it.
    if (errno != ENOENT) return false;
    // Only a missing file counts as deleted; a missing folder on the way does not.
    const std::string parent = std::filesystem::path(path).parent_path().string();
    // For "a/b.txt" with no such file, the result is true if "a" is a folder and false if "a" is
    // missing. A bare "b.txt" has an empty parent, meaning the current folder, and gives true.
    return parent.empty() || isDirectory(parent);
}

std::uint64_t getFileSize(const std::string& path) {
    struct stat st {};
    // A result of 0 can mean an empty file or a failed stat; callers cannot tell them apart.
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

bool openUrl(const std::string& url) {
    if (url.empty()) return false;
    if (!startsWithIgnoringCase(url, "http://") && !startsWithIgnoringCase(url, "https://")) {
        DEBUG_LOG("Refusing to open URL with unsupported scheme: %s\n", url.c_str());
        return false;
    }
    return platform::openWithDesktop(url);
}

bool openFolder(const std::string& path, bool createIfMissing) {
    if (path.empty()) return false;
    if (createIfMissing) {
        std::error_code ec;
        if (!platform::makeDirectories(path, ec)) {
            DEBUG_LOG("Failed to create folder %s: %s\n", path.c_str(), ec.message().c_str());
            return false;
        }
    }
    // An absolute path never begins with '-', so xdg-open cannot take it for an option.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return platform::openWithDesktop(ec ? path : absolute.string());
}

}  // namespace zentara::util
