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

// What stood in the way of a file made anew: folders with content moved aside under these names.
using Aside = std::vector<std::filesystem::path>;

// What stood at one of the wallet's names in place of a file of the library's own and lost the
// name: a symbolic link, a second name of another file, a FIFO, a socket, a device, another
// user's file, or a folder with content, which went aside whole to `kept`.
struct Freed {
    std::filesystem::path path;
    std::string what;  // "a symbolic link", "a second name of another file" ...
    std::filesystem::path kept;
};
using FreedNames = std::vector<Freed>;

// A file of the library's own, open for reading (close-on-exec); none when nothing of its own
// stood at the name.
class OwnFile {
public:
    OwnFile() = default;
    explicit OwnFile(int fd) : fd_(fd) {}
    OwnFile(OwnFile&& other) noexcept;
    OwnFile& operator=(OwnFile&& other) noexcept;
    ~OwnFile();
    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Opens `path` only when it is a plain file of this user with no other name; a link is never
// followed and a FIFO never waited on. With a `family` (the wallet file), names of it in the
// same folder (the file itself, and those beginning with its name and a dot) may share the file
// too: a file being kept aside holds two such names until the save that replaces it.
// Anything else at the name is refused; with `freed` it also loses the name, and its target or
// other names keep their bytes, mode and links: a folder with content is moved aside to
// `<name>.kept-<unix seconds>`, an empty one removed, and each but the empty folder is added to
// `freed`. The file; no file when nothing of the library's own is there (or no longer); the error
// text when the user's own file cannot be opened, or what stands there is refused or cannot be
// removed.
std::variant<OwnFile, std::string> open_own(const std::filesystem::path& path,
                                            const std::filesystem::path& family = {}, FreedNames* freed = nullptr);

// Whether a file open_own would open stands at `path`; nothing is opened or changed.
bool own_file_at(const std::filesystem::path& path, const std::filesystem::path& family = {});

// The bytes of the file open as `file`, from its start.
std::variant<std::vector<std::uint8_t>, std::string> read_file(const OwnFile& file);
// The bytes of the library's own file at `path` (open_own with nothing freed); the error text
// otherwise.
std::variant<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& path,
                                                               const std::filesystem::path& family = {});
// The SHA-256 of a file, read a chunk at a time from its start; the error text otherwise.
std::variant<std::array<std::uint8_t, 32>, std::string> file_sha256(const OwnFile& file);
std::variant<std::array<std::uint8_t, 32>, std::string> file_sha256(const std::filesystem::path& path,
                                                                    const std::filesystem::path& family = {});

// Opens a log for appending: the plain file of this user with no other name that stands at
// `path` is appended to (its mode narrowed to 0600); anything else there loses the name as it
// does for a file made anew below, and a new file (0600) is made. The name is looked at before
// the open, the open changes nothing it reaches, and the open file must be the one looked at, so
// nothing a rename puts at the name meanwhile is appended to; left: a file of this user whose
// only name another process moved to `path` is taken for the log. The descriptor (O_APPEND,
// close-on-exec), or the error text.
std::variant<int, std::string> open_for_append(const std::filesystem::path& path, Aside* aside = nullptr);

// Makes the file anew (0600), writes every byte and syncs it; the error text otherwise. What
// stands at its name is never opened: a symbolic or hard link, a FIFO, a socket, a device or an
// earlier file loses that name only, an empty folder is removed, and a folder with content is
// moved aside to `<name>.kept-<unix seconds>`, which is added to `aside`.
std::optional<std::string> write_file_synced(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                             Aside* aside = nullptr);
// A copy of the library's own file at `from` (open_own, nothing freed) made anew as above.
std::optional<std::string> copy_file_private(const std::filesystem::path& from, const std::filesystem::path& to,
                                             Aside* aside = nullptr);

// A file made anew under a temporary name, written whole and synced; removed again when it goes
// without having been renamed (and while its name is still its own).
class TempFile {
public:
    static std::variant<TempFile, std::string> write(const std::filesystem::path& temp,
                                                     std::span<const std::uint8_t> bytes, Aside* aside);
    static std::variant<TempFile, std::string> copy(const OwnFile& from, const std::filesystem::path& temp,
                                                    Aside* aside);
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&&) = delete;
    ~TempFile();

    // Renames the file over `to` and syncs the folder, after checking that its name still leads
    // to it: something another process put there in its place is never renamed over `to`. A
    // rename replaces a link or a FIFO at `to` without opening it.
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
// The same with a copy of the file open as `from`.
std::optional<std::string> replace_with_copy(const OwnFile& from, const std::filesystem::path& to,
                                             const std::filesystem::path& temp, Aside* aside = nullptr);

// Why a call here failed, as a word the program tells in the user's own words: the system
// refused (kOsError, with its error number), another file took the place of one being written or
// kept aside (kReplaced), a name freed was taken again at once each time (kNameTaken), what stands
// at a name changed each time it was looked at (kUnsteady), or something not of the wallet's own
// stands there and nothing may be freed (kNotOwn).
inline constexpr const char* kOsError = "os_error";
inline constexpr const char* kReplaced = "replaced";
inline constexpr const char* kNameTaken = "name_taken";
inline constexpr const char* kUnsteady = "unsteady";
inline constexpr const char* kNotOwn = "not_own";
struct FileProblem {
    std::string reason;
    int os_error = 0;  // with kOsError
};
// The reason of `text`, when it is the failure text a call here returned last on this thread;
// no reason otherwise (a text made elsewhere, or one followed by another failure here). Asked at
// once after the failing call, as errno is.
FileProblem file_problem_of(const std::string& text);

// Called with the name of each file made anew just after it is made: tests put something else at
// that name there, as another process could. Set only while no file is being made.
void set_made_hook(std::function<void(const std::filesystem::path&)> hook);

// Gives the library's own file at `from` (open_own with `family` and `freed`) the name `to` (or
// `to` with a counter when that is taken) beside its own, a second name for the same bytes
// which a later rename over `from` does not touch, and makes it readable by the user alone
// through its descriptor; only the file that was opened is ever named or changed. The name it
// got; an empty path when nothing of the library's own stood at `from` (what else stood there
// lost the name, with `freed`); or the error text.
std::variant<std::filesystem::path, std::string> link_aside(const std::filesystem::path& from,
                                                           const std::filesystem::path& to,
                                                           const std::filesystem::path& family = {},
                                                           FreedNames* freed = nullptr);
// The same, but the file loses its name `from`.
std::variant<std::filesystem::path, std::string> move_aside(const std::filesystem::path& from,
                                                           const std::filesystem::path& to,
                                                           const std::filesystem::path& family = {},
                                                           FreedNames* freed = nullptr);
// Removes a file left behind by a save that did not finish, overwriting its bytes first (they may
// hold a seed in the clear) unless another name shares them or another user owns them. The name
// is opened only to be read, and the zeros go through that descriptor once it shows the file that
// was looked at, so a file another process renames onto the name meanwhile is never written;
// left: a file of this user whose only name another process moved there cannot be told from the
// leftover. Nothing to do when there is no such regular file; the error text otherwise.
std::optional<std::string> discard_leftover(const std::filesystem::path& path);

}  // namespace lightclient

namespace lightclient {

// Overwrites a text or bytes that held a secret before they are freed, and empties the vector
// registers the copies went through.
void wipe(std::string& text);
void wipe(std::vector<std::uint8_t>& bytes);

}  // namespace lightclient
