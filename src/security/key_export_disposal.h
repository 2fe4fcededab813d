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

// Whether disposeFile would only remove this name and leave the data where it is: a regular
// file whose data another name points to or another user owns.
bool keepsDataElsewhere(const std::string& path);

// Zero-fills a file and removes it. Only a regular file that is this name's alone is
// overwritten: a symbolic link is removed itself and its target left alone, and data another
// name still points to or another user owns loses only this name.
Disposal disposeFile(const std::string& path);

// disposeFile for a plain-text key export; reports nothing.
void secureDeleteFile(const std::string& path);

inline constexpr const char* kKeyExportPrefix = "vantordecryptexport";

struct SweptExport {
    std::string name;  // the entry's name in the folder
    std::string path;
    Disposal disposal;
};

// Destroys every entry of `dataDir` (not below it) whose name begins with the export prefix;
// returns what became of each, in the order met.
std::vector<SweptExport> sweepKeyExports(const std::string& dataDir);

}  // namespace zentara::security
