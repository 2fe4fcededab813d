#pragma once

#include <string>

namespace zentara::security {

// Overwrites a regular file with zeros over its whole length and forces that to disk. A
// symbolic link is never followed (its target stays as it is); folders and other kinds are
// left alone. False when nothing was overwritten.
bool zeroFillRegularFile(const std::string& path);

}  // namespace zentara::security
