#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool writeAll(int fd, std::string_view bytes) {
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

constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporarySuffix = 6;  // the characters mkostemp puts in place of XXXXXX

int openRetrying(const std::string& path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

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

bool writeFileAtomic(const std::string& path, std::string_view content, std::error_code& ec) {
    ec.clear();
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if (!parent.empty()) {
        std::error_code ignored;  // a failure shows up as a failed open just below
        makeDirectories(parent, ignored);
    }

    std::string temporary = path;
    temporary.append(kTemporaryInfix).append("XXXXXX");
    UniqueFd fd;
    do {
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
    syncDirectory(parent);
    return true;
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

bool makePrivateFile(const std::string& path, std::error_code& ec) {
    ec.clear();
    UniqueFd fd(openRetrying(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
    if (!fd || ::fchmod(fd.get(), kPrivateFileMode) != 0) {
        ec = lastError();
        return false;
    }
    return true;
}

WriteOutcome writeFile(const std::string& path, std::string_view content) {
    WriteOutcome outcome;
    UniqueFd fd(openRetrying(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode));
    if (!fd) return outcome;
    outcome.opened = true;
    outcome.written = writeAll(fd.get(), content) && ::close(fd.release()) == 0;
    return outcome;
}

bool writeNewFile(const std::string& path, std::string_view content, std::error_code& ec) {
    ec.clear();
    UniqueFd fd(openRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode));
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
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            const bool cleared = S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) == 0 : ::unlink(path.c_str()) == 0;
            if (!cleared && errno != ENOENT) {
                ec = errno == ENOTEMPTY || errno == EEXIST ? std::make_error_code(std::errc::is_a_directory)
                                                           : lastError();
                return -1;
            }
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
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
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

}  // namespace zentara::platform
