#include "security/secure_delete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace zentara::security {

bool zeroFillRegularFile(const std::string& path) {
    // O_NOFOLLOW: a link planted under an export's name must not turn the wipe onto its target.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && st.st_size > 0) {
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
    return ok;
}

}  // namespace zentara::security
