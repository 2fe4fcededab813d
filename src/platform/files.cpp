#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/folders_moved_aside.h"
#include "platform/unique_fd.h"

namespace zentara::platform {

namespace {

std::error_code lastError() {
    return std::error_code(errno, std::system_category());
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporarySuffix = 6;  // the characters mkostemp puts in place of XXXXXX

int openRetrying(const char* path, int flags, mode_t mode) noexcept {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int openRetrying(const std::string& path, int flags, mode_t mode) { return openRetrying(path.c_str(), flags, mode); }

// A name built without allocating, for the crash handler's calls.
struct NameBuffer {
    char text[4096 + 64];
    std::size_t used = 0;
    bool fits = true;

    NameBuffer() noexcept { text[0] = '\0'; }

    void add(const char* part) noexcept {
        for (; *part; ++part) {
            if (used + 1 >= sizeof text) {
                fits = false;
                break;
            }
            text[used++] = *part;
        }
        text[used] = '\0';
    }
    void add(unsigned long long value) noexcept {
        char digits[24];
        char* first = digits + sizeof digits - 1;
        *first = '\0';
        do *--first = static_cast<char>('0' + value % 10);
        while ((value /= 10) != 0);
        add(first);
    }
};

void copyName(const char* name, char* out, std::size_t capacity) noexcept {
    if (!out || capacity == 0) return;
    std::size_t n = 0;
    for (; name[n] && n + 1 < capacity; ++n) out[n] = name[n];
    out[n] = '\0';
}

bool isOwnPlainFile(const struct stat& st) noexcept {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// What a folder holds is nobody's to delete here: it goes aside whole, under a name no one took
// yet. 0, or the errno.
int renameFolderAside(const char* path, char* keptAs, std::size_t capacity) noexcept {
    NameBuffer kept;
    kept.add(path);
    kept.add(".kept-");
    kept.add(static_cast<unsigned long long>(::time(nullptr)));
    const std::size_t base = kept.used;
    for (unsigned long long n = 1;; ++n) {
        if (!kept.fits) return ENAMETOOLONG;
        if (::renameat2(AT_FDCWD, path, AT_FDCWD, kept.text, RENAME_NOREPLACE) == 0) break;
        if (errno != EEXIST || n > 100) return errno;
        kept.used = base;
        kept.add(".");
        kept.add(n);
    }
    copyName(kept.text, keptAs, capacity);
    return 0;
}

// Frees the name for a file made anew without opening what stands there: a link keeps its
// target, a FIFO its reader, a file's other names their bytes. A folder with content stays
// (ENOTEMPTY) unless `moveFolders`. 0, or the errno.
int clearName(const char* path, bool moveFolders, char* keptAs, std::size_t capacity) noexcept {
    struct stat st {};
    if (::lstat(path, &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path) == 0 || errno == ENOENT ? 0 : errno;
    if (::rmdir(path) == 0 || errno == ENOENT) return 0;
    if (errno != ENOTEMPTY && errno != EEXIST) return errno;
    return moveFolders ? renameFolderAside(path, keptAs, capacity) : ENOTEMPTY;
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool makeDirectories(const std::string& path, std::error_code& ec, mode_t mode) {
    ec.clear();
    if (path.empty()) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    if (isDirectory(path)) return true;

    // Walk the prefixes from the top, so only the missing tail is created (with `mode`).
    std::string prefix;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        prefix = path.substr(0, next);
        pos = next + 1;
        if (prefix.empty() || prefix.back() == '/') continue;
        const std::string_view last(prefix.data() + prefix.rfind('/') + 1);
        if (last == "." || last == "..") continue;
        if (::mkdir(prefix.c_str(), mode) == 0) continue;
        if (errno == EEXIST) {
            if (isDirectory(prefix)) continue;
            // A file in the middle of the path: the next mkdir reports "Not a directory".
            if (path.find_first_not_of('/', next) != std::string::npos) continue;
        }
        ec = lastError();
        return false;
    }
    if (isDirectory(path)) return true;
    ec = std::make_error_code(std::errc::not_a_directory);
    return false;
}

bool syncDirectory(const std::string& path) {
    UniqueFd fd(openRetrying(path.empty() ? "." : path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    return fd && ::fsync(fd.get()) == 0;
}

namespace {

// The bytes written whole to a file of their own beside `path`, forced to disk and renamed over
// the name: what stood there is never opened, only replaced.
bool replaceByRename(const std::string& path, std::string_view content, std::error_code& ec) {
    std::string temporary = path;
    temporary.append(kTemporaryInfix).append("XXXXXX");
    UniqueFd fd;
    do {
        // O_EXCL inside: never a name that stood already, nor a link followed.
        fd.reset(::mkostemp(temporary.data(), O_CLOEXEC));
    } while (!fd && errno == EINTR);
    if (!fd) {
        ec = lastError();
        return false;
    }
    // mkostemp creates 0600 already; the fchmod guards against an unusual umask-less system.
    const bool written = ::fchmod(fd.get(), kPrivateFileMode) == 0 && writeAll(fd.get(), content) &&
                         ::fsync(fd.get()) == 0 && ::close(fd.release()) == 0;
    if (!written) {
        ec = lastError();
        fd.reset();
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ec = lastError();
        ::unlink(temporary.c_str());
        return false;
    }
    syncDirectory(std::filesystem::path(path).parent_path().string());
    return true;
}

}  // namespace

bool writeFileAtomic(const std::string& path, std::string_view content, std::error_code& ec) {
    ec.clear();
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if (!parent.empty()) {
        std::error_code ignored;  // a failure shows up as a failed open just below
        makeDirectories(parent, ignored);
    }
    return replaceByRename(path, content, ec);
}

bool replaceOwnFile(const std::string& path, std::string_view content, std::error_code& ec, std::string* keptAs) {
    // A folder at the name would refuse the rename: it goes first, whole.
    if (!moveFolderAside(path, ec, keptAs)) return false;
    return replaceByRename(path, content, ec);
}

bool isAtomicWriteTemporary(std::string_view fileName) {
    const std::size_t tail = kTemporaryInfix.size() + kTemporarySuffix;
    if (fileName.size() <= tail) return false;
    const std::string_view end = fileName.substr(fileName.size() - tail);
    if (end.substr(0, kTemporaryInfix.size()) != kTemporaryInfix) return false;
    for (const char c : end.substr(kTemporaryInfix.size())) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

int removeAtomicWriteTemporaries(const std::string& folder) {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || !isAtomicWriteTemporary(it->path().filename().string())) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

bool writeNewFile(const std::string& path, std::string_view content, std::error_code& ec) {
    ec.clear();
    UniqueFd fd(openRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
    if (!fd) {
        ec = lastError();
        return false;
    }
    if (!writeAll(fd.get(), content) || ::close(fd.release()) != 0) {
        ec = lastError();
        fd.reset();
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

int createFreshFile(const std::string& path, mode_t mode, std::error_code& ec) {
    ec.clear();
    // Another process may put something at the name again between the two steps.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (const int error = clearName(path.c_str(), false, nullptr, 0)) {
            ec = error == ENOTEMPTY ? std::make_error_code(std::errc::is_a_directory)
                                    : std::error_code(error, std::system_category());
            return -1;
        }
        const int fd = openRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::fchmod(fd, mode);
            return fd;
        }
        if (errno != EEXIST) break;
    }
    ec = lastError();
    return -1;
}

int openOwnFile(const char* path, int flags, char* keptAs, std::size_t keptCapacity, bool* displaced) noexcept {
    copyName("", keptAs, keptCapacity);
    if (displaced) *displaced = false;
    if (flags & O_TRUNC) {
        // It would empty what it reached before the check could refuse it.
        errno = EINVAL;
        return -1;
    }
    const bool create = (flags & O_CREAT) != 0;
    const int opening = (flags & ~(O_CREAT | O_EXCL)) | O_NOFOLLOW | O_CLOEXEC;
    // Another process may put something at the name again between the steps.
    for (int attempt = 0; attempt < 8; ++attempt) {
        struct stat named {};
        if (::lstat(path, &named) == 0) {
            if (isOwnPlainFile(named)) {
                const int fd = openRetrying(path, opening | O_NONBLOCK, 0);
                if (fd >= 0) {
                    struct stat opened {};
                    if (::fstat(fd, &opened) == 0 && isOwnPlainFile(opened) && opened.st_dev == named.st_dev &&
                        opened.st_ino == named.st_ino) {
                        if (!(flags & O_NONBLOCK)) {
                            const int status = ::fcntl(fd, F_GETFL);
                            if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
                        }
                        if ((opened.st_mode & 07777) != kPrivateFileMode) ::fchmod(fd, kPrivateFileMode);
                        return fd;
                    }
                    ::close(fd);
                } else if (errno != ENOENT && errno != ELOOP && errno != ENXIO) {
                    // The user's own file that cannot be opened so (read-only, immutable) is kept.
                    return -1;
                }
                // What stands there now is looked at again.
                continue;
            }
            if (displaced) *displaced = true;
            if (const int error = clearName(path, true, keptAs, keptCapacity)) {
                errno = error;
                return -1;
            }
            if (!create) {
                errno = ENOENT;
                return -1;
            }
        } else if (errno != ENOENT || !create) {
            return -1;
        }
        const int fd = openRetrying(path, opening | O_CREAT | O_EXCL, kPrivateFileMode);
        if (fd >= 0) {
            ::fchmod(fd, kPrivateFileMode);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

int openOwnFile(const std::string& path, int flags, std::error_code& ec, std::string* keptAs, bool* displaced) {
    NameBuffer kept;
    const int fd = openOwnFile(path.c_str(), flags, kept.text, sizeof kept.text, displaced);
    ec = fd < 0 ? lastError() : std::error_code();
    if (keptAs) *keptAs = kept.text;
    return fd;
}

int openFileForAppend(const char* path, char* keptAs, std::size_t keptCapacity) noexcept {
    return openOwnFile(path, O_WRONLY | O_APPEND | O_CREAT, keptAs, keptCapacity);
}

int openFileForAppend(const std::string& path, std::error_code& ec, std::string* keptAs) {
    std::string kept;
    const int fd = openOwnFile(path, O_WRONLY | O_APPEND | O_CREAT, ec, &kept);
    // A store that finds a folder at its name tells of it with its own notice.
    noteFolderMovedAside(kept);
    if (keptAs) *keptAs = std::move(kept);
    return fd;
}

bool renameOwnFile(int fd, const std::string& from, const std::string& to, std::error_code& ec) {
    ec.clear();
    int renamed = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && errno == EINVAL) {
        // A file system without the no-replace flag: look before renaming.
        struct stat taken {};
        if (::lstat(to.c_str(), &taken) == 0) {
            ec = std::make_error_code(std::errc::file_exists);
            return false;
        }
        renamed = ::rename(from.c_str(), to.c_str());
    }
    if (renamed != 0) {
        ec = lastError();
        return false;
    }
    struct stat opened {};
    struct stat moved {};
    if (::fstat(fd, &opened) != 0 || ::lstat(to.c_str(), &moved) != 0 || opened.st_dev != moved.st_dev ||
        opened.st_ino != moved.st_ino) {
        // Another name was put in the file's place meanwhile: it loses the name it was moved to.
        ::unlink(to.c_str());
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    ::fchmod(fd, kPrivateFileMode);
    return true;
}

bool moveFolderAside(const std::string& path, std::error_code& ec, std::string* keptAs) {
    ec.clear();
    if (keptAs) keptAs->clear();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        ec = lastError();
        return false;
    }
    if (!S_ISDIR(st.st_mode)) return true;
    NameBuffer kept;
    if (const int error = clearName(path.c_str(), true, kept.text, sizeof kept.text)) {
        ec = std::error_code(error, std::system_category());
        return false;
    }
    noteFolderMovedAside(kept.text);
    if (keptAs) *keptAs = kept.text;
    return true;
}

std::optional<std::string> readOpenFile(int fd, std::error_code& ec) {
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ec = lastError();
            return std::nullopt;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return content;
}

std::optional<std::string> readOwnFile(const std::string& path, std::error_code& ec) {
    ec.clear();
    const auto notOwn = std::make_error_code(std::errc::operation_not_permitted);
    // Looked at before it is opened: a FIFO or a device is never opened at all.
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
        ec = errno == ENOTDIR ? std::make_error_code(std::errc::no_such_file_or_directory) : lastError();
        return std::nullopt;
    }
    if (!isOwnPlainFile(named)) {
        ec = notOwn;
        return std::nullopt;
    }
    UniqueFd fd(openRetrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
    if (!fd) {
        // Something else took the name meanwhile.
        ec = errno == ELOOP || errno == ENOENT ? notOwn : lastError();
        return std::nullopt;
    }
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) {
        ec = lastError();
        return std::nullopt;
    }
    if (!isOwnPlainFile(opened) || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
        ec = notOwn;
        return std::nullopt;
    }
    // Room made once, from the size: a text that grew would leave copies of what it held (a
    // seed, perhaps) in freed memory. A file that grows while read gets a larger room, the
    // smaller one wiped.
    std::string content(static_cast<std::size_t>(opened.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == content.size()) {
            std::string larger(content.size() * 2, '\0');
            larger.replace(0, got, content.data(), got);
            sodium_memzero(content.data(), content.size());
            content.swap(larger);
        }
        const ssize_t n = ::read(fd.get(), content.data() + got, content.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ec = lastError();
            sodium_memzero(content.data(), content.size());
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    sodium_memzero(content.data() + got, content.size() - got);
    content.resize(got);
    return content;
}

std::optional<std::string> readOwnFile(const std::string& path) {
    std::error_code ec;
    return readOwnFile(path, ec);
}

bool makeOwnPrivate(const std::string& path, mode_t mode) {
    const auto fitting = [](const struct stat& st) {
        return st.st_uid == ::geteuid() &&
               (S_ISDIR(st.st_mode) || S_ISSOCK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink == 1));
    };
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !fitting(named)) return false;
    UniqueFd handle(openRetrying(path, O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
    struct stat opened {};
    if (!handle || ::fstat(handle.get(), &opened) != 0 || !fitting(opened) || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino) {
        return false;
    }
    if ((opened.st_mode & 07777) == mode) return true;
    // A handle opened with O_PATH takes no fchmod; its name below /proc leads to the very file.
    const std::string handled = "/proc/self/fd/" + std::to_string(handle.get());
    return ::chmod(handled.c_str(), mode) == 0;
}

std::optional<std::string> readFile(const std::string& path) {
    std::error_code ec;
    return readFile(path, ec);
}

std::optional<std::string> readFile(const std::string& path, std::error_code& ec) {
    ec.clear();
    // O_NONBLOCK: a FIFO at the path must not hang the reader; regular files ignore it.
    UniqueFd fd(openRetrying(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0));
    if (!fd) {
        ec = errno == ENOTDIR ? std::make_error_code(std::errc::no_such_file_or_directory) : lastError();
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        ec = lastError();
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        ec = std::make_error_code(std::errc::is_a_directory);
        return std::nullopt;
    }
    return readOpenFile(fd.get(), ec);
}

}  // namespace zentara::platform
