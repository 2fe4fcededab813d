#pragma once

#include <cstdint>
#include <string>

namespace zentara::util {

// Replaces the whole content of `path` so that a reader sees the old or the new content, never a
// torn file: a temporary file of its own beside the target is written, forced to disk and
// renamed over the target. Missing parent folders are created. The file is private to the
// user (0600). Logs nothing; `error` (when given) receives the reason of a failure.
bool writeFileAtomic(const std::string& path, const std::string& content, std::string* error = nullptr);

// Makes sure a folder exists (new folders private to the user, 0700). On false, `error` (when
// given) holds a text for the user.
bool ensureDirectory(const std::string& path, std::string* error = nullptr);

// True when the file was deleted or did not exist; false for a path through a missing folder,
// a folder, or a file that cannot be removed.
bool deleteFile(const std::string& path);

// Size in bytes; 0 when the file cannot be examined.
std::uint64_t getFileSize(const std::string& path);

// Opens an http or https link in the user's browser; any other scheme is refused and logged.
bool openUrl(const std::string& url);

// Opens a folder in the user's file browser, creating it first when asked.
bool openFolder(const std::string& path, bool createIfMissing = true);

}  // namespace zentara::util
