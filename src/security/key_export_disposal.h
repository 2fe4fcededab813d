#pragma once

#include <string>
#include <vector>

namespace zentara::security {

// What destroying one path did.
enum class Disposal {
    Removed,   // gone; a regular file of its own was overwritten with zeros first
    NameOnly,  // this name is gone, the data not overwritten: it remains under another name (a
               // hard link) or is another user's
    Kept,      // still there
};

// Zero-fills a file and removes it. Only a regular file that is this name's alone is
// overwritten: a symbolic link is removed itself and its target left alone, and data another
// name still points to or another user owns loses only this name.
Disposal disposeFile(const std::string& path);

// disposeFile for a plain-text key export; reports nothing.
void secureDeleteFile(const std::string& path);

inline constexpr const char* kKeyExportPrefix = "vantordecryptexport";

// Destroys every entry of `dataDir` (not below it) whose name begins with the export prefix;
// returns the names handled, in the order met.
std::vector<std::string> sweepKeyExports(const std::string& dataDir);

}  // namespace zentara::security
