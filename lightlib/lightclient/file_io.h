#pragma once

// The wallet's files: written whole and synced, readable by the user alone (they hold keys).

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace lightclient {

std::variant<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& path);
// The SHA-256 of a file, read a chunk at a time; the error text otherwise.
std::variant<std::array<std::uint8_t, 32>, std::string> file_sha256(const std::filesystem::path& path);
// Creates or empties the file (0600), writes every byte and syncs it; the error text otherwise.
std::optional<std::string> write_file_synced(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
std::optional<std::string> copy_file_private(const std::filesystem::path& from, const std::filesystem::path& to);
// The same two, but `to` is replaced whole: the bytes go to `temp` first, synced, which is then
// renamed over `to`, so that a kill at any moment leaves the old or the new file under its name.
std::optional<std::string> replace_file_synced(const std::filesystem::path& path, const std::filesystem::path& temp,
                                               std::span<const std::uint8_t> bytes);
std::optional<std::string> replace_with_copy(const std::filesystem::path& from, const std::filesystem::path& to,
                                             const std::filesystem::path& temp);
// Renames `from` over `to` and syncs the folder.
std::optional<std::string> rename_synced(const std::filesystem::path& from, const std::filesystem::path& to);
// Renames a file to `to` (or `to` with a counter when that is taken), readable by the user
// alone; the name it got, or the error text.
std::variant<std::filesystem::path, std::string> move_aside(const std::filesystem::path& from,
                                                           const std::filesystem::path& to);
// The same, but the file keeps its own name too: a second name for the same bytes, which a later
// rename over `from` does not touch.
std::variant<std::filesystem::path, std::string> link_aside(const std::filesystem::path& from,
                                                           const std::filesystem::path& to);
// Removes a file left behind by a save that did not finish, overwriting its bytes first (they may
// hold a seed in the clear) unless another name shares them. Nothing to do when there is no such
// regular file; the error text otherwise.
std::optional<std::string> discard_leftover(const std::filesystem::path& path);

}  // namespace lightclient

namespace lightclient {

// Overwrites a text or bytes that held a secret before they are freed.
void wipe(std::string& text);
void wipe(std::vector<std::uint8_t>& bytes);

}  // namespace lightclient
