#include "security/secure_delete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace zentara::security {

ZeroFill zeroFillRegularFile(const std::string& path) { return zeroFillRegularFile(path, ::geteuid()); }

namespace {

// Data that is not this name's alone to destroy.
bool shared(const struct stat& st, uid_t owner) { return st.st_nlink > 1 || st.st_uid != owner; }

}  // namespace

ZeroFill zeroFillRegularFile(const std::string& path, uid_t owner) {
    // Looked at first without opening it: another user's file counts as theirs whether or not it
    // would let itself be written.
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return ZeroFill::Failed;
    if (shared(named, owner)) return ZeroFill::Shared;
    // O_NOFOLLOW: a link planted under an export's name must not turn the wipe onto its target.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return ZeroFill::Failed;
    // Asked again of the open file, which is what would be written: the name may have been given
    // to another file meanwhile, or another link made to this one.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ZeroFill::Failed;
    }
    if (shared(st, owner)) {
        ::close(fd);
        return ZeroFill::Shared;
    }
    bool ok = true;
    if (st.st_size > 0) {
        const std::vector<char> zeros(64 * 1024, 0);
        off_t done = 0;
        while (ok && done < st.st_size) {
            const auto chunk = static_cast<std::size_t>(std::min<off_t>(st.st_size - done, static_cast<off_t>(zeros.size())));
            const ssize_t n = ::pwrite(fd, zeros.data(), chunk, done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += n;
        }
        ok = ok && ::fsync(fd) == 0;
    }
    ::close(fd);
    return ok ? ZeroFill::Done : ZeroFill::Failed;
}

}  // namespace zentara::security
