#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/types.h>

namespace zentara::platform {

// The program's own files (settings, stores, backups, logs) are read with one reader and written
// with one writer, and what holds for them is said here once:
// - readOwnFile reads only a plain file of this user with no other name; whatever else stands at
//   the name (a link, a second name of another file, a FIFO, a device, a folder) is never opened
//   nor read, and stays where it is.
// - replaceOwnFile (writeFileAtomic where a folder at the name must make the write fail, and
//   missing folders are to be made) writes a fresh file (O_CREAT|O_EXCL|O_NOFOLLOW, 0600) and
//   renames it over the name: what stood there is never opened for writing, only replaced, so
//   what it led to keeps its bytes, mode and other names whatever another process renames onto
//   the name meanwhile.
// - Only what is written where it stands (the appending logs, the databases, a download resumed)
//   opens an existing name for writing, through openOwnFile, which checks the name and the open
//   file alike and says what race is left.

// Files the program writes are private to the user, like the profile folder they live in on
// other systems; the default umask would leave them readable by everyone.
inline constexpr mode_t kPrivateFileMode = 0600;
inline constexpr mode_t kPrivateFolderMode = 0700;

// Makes sure `path` is a folder, creating it and its missing ancestors with `mode`.
// Folders that already exist are left as they are. On false `ec` holds the reason
// (an existing file at `path` gives "File exists").
bool makeDirectories(const std::string& path, std::error_code& ec, mode_t mode = kPrivateFolderMode);

// Replaces the content of `path` so that a reader sees the old or the new bytes, never a
// torn file: the bytes go to a temporary file of its own beside the target (`path` +
// ".tmp-" + six random characters, made with O_EXCL, mode 0600), are forced to disk, the
// temporary is renamed over the target and the folder entry is forced to disk too. What stood at
// the name is never opened: a link or a second name of another file loses the name, and what it
// led to keeps its bytes and mode. Two writers never share a temporary, so the last rename wins
// with one whole document. Missing parent folders are created (0700); a folder at `path` makes it
// fail. On failure no temporary remains.
bool writeFileAtomic(const std::string& path, std::string_view content, std::error_code& ec);

// The one writer of the program's own files: writeFileAtomic, but a folder that stands at the
// name goes first (an empty one removed, one with content renamed as moveFolderAside does, its
// new name in `keptAs`), and no parent folder is made. Whatever else stands there (a link, a
// second name of another file, a FIFO, another user's file) loses the name to the new file
// without being opened, so it keeps its bytes, mode and other names.
bool replaceOwnFile(const std::string& path, std::string_view content, std::error_code& ec,
                    std::string* keptAs = nullptr);

// True for the name of a temporary file writeFileAtomic makes ("settings.json.tmp-a1B2c3").
bool isAtomicWriteTemporary(std::string_view fileName);

// Removes the temporary files a killed writer left in `folder` (not below it); returns how
// many went. Only for a folder no other writer uses at the time.
int removeAtomicWriteTemporaries(const std::string& folder);

// Creates `path` (0600) holding `content` only when nothing exists at that name yet; a file
// that could not be written completely is removed again.
bool writeNewFile(const std::string& path, std::string_view content, std::error_code& ec);

// Opens a new file at a fixed temporary name for writing (created with `mode`): what stands at
// the name is never opened. A link, a FIFO or an earlier file there loses the name only (a link's
// target and a file's other names keep their bytes), an empty folder is removed; a folder with
// content stays, and the result is -1 with `ec` is_a_directory. -1 with `ec` on other failures.
int createFreshFile(const std::string& path, mode_t mode, std::error_code& ec);

// Writes every byte to `fd`, resuming after signals; false on an error (errno set).
// Async-signal-safe.
bool writeAll(int fd, std::string_view bytes) noexcept;

// Opens `path` with `flags` only as a plain file of this user with no other name, never
// following or opening what else stands at the name. That loses the name, and its target or
// other names keep their bytes, mode and links: a symbolic link, a second name of another file, a
// FIFO (never waited on), a socket, a device or another user's file is unlinked, an empty folder
// removed, and a folder with content renamed to `<name>.kept-<unix seconds>` (written to `keptAs`,
// else left empty); `displaced` tells whether any of that happened. With O_CREAT a new file is
// then made (0600) with O_CREAT|O_EXCL|O_NOFOLLOW; without it there is nothing to open (ENOENT).
// The file of its own is made private (0600) through the descriptor. The descriptor
// (close-on-exec), or -1 with errno set: a file of the user's own that cannot be opened so
// (read-only, immutable) is kept; O_TRUNC is refused (EINVAL). Async-signal-safe, no allocation
// and no lock.
// Only for files that are written where they stand (the logs, the databases, a download resumed);
// a file written whole goes through replaceOwnFile. The name is looked at before the open and the
// descriptor after it (the file looked at, one name, this user's), and the open itself changes
// nothing it reaches, so a file a rename puts at `path` between the two is refused untouched.
// What is left: a file of this user whose only name another process moved to `path` cannot be
// told from the program's own, and is written to.
int openOwnFile(const char* path, int flags, char* keptAs = nullptr, std::size_t keptCapacity = 0,
                bool* displaced = nullptr) noexcept;
// The same with the reason in `ec` and the folder's new name, if one was moved, in `keptAs`.
int openOwnFile(const std::string& path, int flags, std::error_code& ec, std::string* keptAs = nullptr,
                bool* displaced = nullptr);

// openOwnFile for appending (the logs): O_WRONLY|O_APPEND, the file made when missing. A log is
// appended to where it stands, so the race openOwnFile leaves is left here too: a file of this
// user whose only name another process moved to `path` is taken for the log and appended to;
// nothing else a rename puts there is ever written. The crash handler uses the first form. The second notes a folder moved aside for the user too
// (platform/folders_moved_aside.h).
int openFileForAppend(const char* path, char* keptAs = nullptr, std::size_t keptCapacity = 0) noexcept;
int openFileForAppend(const std::string& path, std::error_code& ec, std::string* keptAs = nullptr);

// Renames the file open as `fd` from `from` to `to`, a name nothing takes yet (file_exists when
// one does), and makes it private (0600) through the descriptor. Should another file have been
// put at `from` meanwhile, what was moved loses the name `to` again and the result is false with
// no_such_file_or_directory: only the file that was opened is ever kept or changed.
bool renameOwnFile(int fd, const std::string& from, const std::string& to, std::error_code& ec);

// Frees `path` of a folder: an empty one is removed, one with content renamed as
// openFileForAppend does (its new name in `keptAs`, and noted for the user). Anything else at the name is left alone,
// for a rename over it (writeFileAtomic) replaces it without opening it.
bool moveFolderAside(const std::string& path, std::error_code& ec, std::string* keptAs = nullptr);

// The bytes of the file open as `fd`, from where it stands to the end; nothing with `ec` on a
// read error.
std::optional<std::string> readOpenFile(int fd, std::error_code& ec);

// The one reader of the program's own files: the content of `path` when it is a plain file of
// this user with no other name. It is looked at (lstat) before it is opened (O_NOFOLLOW |
// O_NONBLOCK) and the descriptor checked again (fstat, the same file): a symbolic link, a second
// name of another file, a FIFO, a device, a folder or another user's file is never opened or
// read, and is left where it stands (a write with replaceOwnFile takes the name from it). The
// text is read into room made once, so no copy of it is left in freed memory. Nothing with `ec`
// no_such_file_or_directory when nothing stands there, operation_not_permitted when something
// other than the program's own file does, another reason when the own file cannot be read.
std::optional<std::string> readOwnFile(const std::string& path, std::error_code& ec);
std::optional<std::string> readOwnFile(const std::string& path);

// The whole content of a regular file; nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& path);
// The same, with the reason on failure: no_such_file_or_directory when nothing is at `path`
// (or a folder on the way is missing), is_a_directory for anything but a regular file.
std::optional<std::string> readFile(const std::string& path, std::error_code& ec);

// Sets the mode of what stands at `path` when it is this user's folder, socket or plain file with
// no other name, never through a link: the name is looked at, a handle opened on it without
// following it (O_PATH|O_NOFOLLOW) must show the same thing, and the mode goes through that
// handle, so what a rename puts at the name meanwhile is never changed. Anything else there (a
// link, a second name of another file, another user's file) keeps its mode; false then, or on an
// error.
bool makeOwnPrivate(const std::string& path, mode_t mode);

// Forces a folder's entries (a rename into it) to disk.
bool syncDirectory(const std::string& path);

}  // namespace zentara::platform
