#include "support/refused_open.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zentara::test {

namespace {

// Gives up the two capabilities in all three sets; the errno of the refusal, or 0.
int giveUpFileOverride() {
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return errno;
    // Both are below 32: they sit in the first word.
    const __u32 bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    data[0].effective &= ~bits;
    data[0].permitted &= ~bits;
    data[0].inheritable &= ~bits;
    if (::syscall(SYS_capset, &header, data) != 0) return errno;
    // Read back: a call taken but without effect would leave the work root's rights.
    __user_cap_data_struct now[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, now) != 0) return errno;
    return (now[0].effective & bits) == 0 ? 0 : EPERM;
}

// Sets or clears the flag through a descriptor of its own; the errno of the refusal, or 0.
int setImmutable(const std::filesystem::path& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno;
    int flags = 0;
    int error = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 ? 0 : errno;
    if (error == 0) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) error = errno;
    }
    ::close(fd);
    return error;
}

}  // namespace

std::optional<int> inChildBoundByFileModes(const std::function<int()>& work, std::string& why) {
    int told[2];
    if (::pipe2(told, O_CLOEXEC) != 0) {
        why = std::string("no pipe: ") + std::strerror(errno);
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        why = std::string("no child process: ") + std::strerror(errno);
        ::close(told[0]);
        ::close(told[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(told[0]);
        const int refused = giveUpFileOverride();
        if (refused != 0) {
            (void)!::write(told[1], &refused, sizeof refused);
            ::_exit(0);
        }
        ::_exit(work() & 0xff);
    }
    ::close(told[1]);
    int refused = 0;
    const bool kept = ::read(told[0], &refused, sizeof refused) == static_cast<ssize_t>(sizeof refused);
    ::close(told[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (kept) {
        why = std::string("the capabilities that let root past a file's mode could not be given up (") +
              std::strerror(refused) + ")";
        return std::nullopt;
    }
    if (!WIFEXITED(status)) {
        why = "the child process ended by signal " + std::to_string(WTERMSIG(status));
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

ImmutableFile::ImmutableFile(std::filesystem::path path) : path_(std::move(path)) {
    const int refused = setImmutable(path_, true);
    made_ = refused == 0;
    if (!made_) why_ = "the file cannot be made immutable (" + std::string(std::strerror(refused)) + ")";
}

ImmutableFile::~ImmutableFile() {
    // Cleared, or the test's scratch folder could not be removed.
    if (made_) setImmutable(path_, false);
}

}  // namespace zentara::test
