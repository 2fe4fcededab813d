#include "security/secure_delete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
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
    // Opened to be read only, O_NOFOLLOW: a link planted under an export's name must not turn the
    // wipe onto its target, and an open for writing would reach whatever a rename put at the
    // name meanwhile.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (reader < 0) return ZeroFill::Failed;
    // Asked again of the open file, which is what would be written: it must be the file looked
    // at (the name may have been given to another file meanwhile, and that one's other names
    // could be gone by now), and no other link may have been made to it.
    struct stat st {};
    const bool same = ::fstat(reader, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == named.st_dev &&
                      st.st_ino == named.st_ino;
    if (!same || shared(st, owner)) {
        ::close(reader);
        return same ? ZeroFill::Shared : ZeroFill::Failed;
    }
    // Written through the descriptor that was checked, never through the name again.
    const std::string opened = "/proc/self/fd/" + std::to_string(reader);
    const int fd = ::open(opened.c_str(), O_WRONLY | O_CLOEXEC);
    ::close(reader);
    if (fd < 0) return ZeroFill::Failed;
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
