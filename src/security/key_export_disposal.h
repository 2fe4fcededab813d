#pragma once

#include <string>
#include <vector>

namespace zentara::security {

// Zero-fills a plain-text key export and removes it; reports nothing. Only a regular file is
// overwritten: a symbolic link is removed itself and its target left alone.
void secureDeleteFile(const std::string& path);

inline constexpr const char* kKeyExportPrefix = "vantordecryptexport";

// Destroys every entry of `dataDir` (not below it) whose name begins with the export prefix;
// returns the names handled, in the order met.
std::vector<std::string> sweepKeyExports(const std::string& dataDir);

}  // namespace zentara::security
