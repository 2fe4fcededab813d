#pragma once

// The wallet's files: written whole and synced, readable by the user alone (they hold keys).

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace lightclient {

std::variant<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& path);
// The SHA-256 of a file, read a chunk at a time; the error text otherwise.
std::variant<std::array<std::uint8_t, 32>, std::string> file_sha256(const std::filesystem::path& path);
// What stood in the way of a file made anew: folders with content moved aside under these names.
using Aside = std::vector<std::filesystem::path>;

// Opens a log for appending: the plain file of this user with no other name that stands at
// `path` is appended to (its mode narrowed to 0600); anything else there loses the name as it
// does for a file made anew below, and a new file (0600) is made. The descriptor (O_APPEND,
// close-on-exec), or the error text.
std::variant<int, std::string> open_for_append(const std::filesystem::path& path, Aside* aside = nullptr);

// Makes the file anew (0600), writes every byte and syncs it; the error text otherwise. What
// stands at its name is never opened: a symbolic or hard link, a FIFO, a socket, a device or an
// earlier file loses that name only, an empty folder is removed, and a folder with content is
// moved aside to `<name>.kept-<unix seconds>`, which is added to `aside`.
std::optional<std::string> write_file_synced(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                             Aside* aside = nullptr);
std::optional<std::string> copy_file_private(const std::filesystem::path& from, const std::filesystem::path& to,
                                             Aside* aside = nullptr);

// A file made anew under a temporary name, written whole and synced; removed again when it goes
// without having been renamed (and while its name is still its own).
class TempFile {
public:
    static std::variant<TempFile, std::string> write(const std::filesystem::path& temp,
                                                     std::span<const std::uint8_t> bytes, Aside* aside);
    static std::variant<TempFile, std::string> copy(const std::filesystem::path& from,
                                                    const std::filesystem::path& temp, Aside* aside);
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&&) = delete;
    ~TempFile();

    // Renames the file over `to` and syncs the folder, after checking that its name still leads
    // to it: something another process put there in its place is never renamed over `to`.
    std::optional<std::string> rename_over(const std::filesystem::path& to);

private:
    TempFile(int fd, std::filesystem::path path);
    bool name_is_own(const std::filesystem::path& name) const;

    int fd_;
    std::filesystem::path path_;
};

// `to` replaced whole: the bytes go to `temp` first, made anew and synced, which is then renamed
// over `to`, so that a kill at any moment leaves the old or the new file under its name. A
// temporary name taken over by another file on the way is made anew once more.
std::optional<std::string> replace_file_synced(const std::filesystem::path& path, const std::filesystem::path& temp,
                                               std::span<const std::uint8_t> bytes, Aside* aside = nullptr);
std::optional<std::string> replace_with_copy(const std::filesystem::path& from, const std::filesystem::path& to,
                                             const std::filesystem::path& temp, Aside* aside = nullptr);

// Called with the name of each file made anew just after it is made: tests put something else at
// that name there, as another process could. Set only while no file is being made.
void set_made_hook(std::function<void(const std::filesystem::path&)> hook);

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

// Overwrites a text or bytes that held a secret before they are freed, and empties the vector
// registers the copies went through.
void wipe(std::string& text);
void wipe(std::vector<std::uint8_t>& bytes);

}  // namespace lightclient
