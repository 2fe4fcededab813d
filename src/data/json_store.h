#pragma once

#include <optional>
#include <string>

// What the JSON stores (settings, address book, wallet index) share.
namespace zentara::data {

// The application folder joined with `fileName`. Creates the folder, with its parents,
// when it is missing; a failure to create it is thrown as std::filesystem::filesystem_error.
std::string appFolderFile(const std::string& fileName);

// Moves an unreadable store file aside as `<path>.corrupt-<unix seconds>` so that the
// next save cannot destroy what it held. Returns the new name, or nothing when the
// rename failed (the file then stays where it was).
std::optional<std::string> quarantineFile(const std::string& path);

}  // namespace zentara::data
