#include "util/single_instance.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/files.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::util {

SingleInstance::SingleInstance(std::string name, std::string lockDir)
    : name_(std::move(name)), lockDir_(std::move(lockDir)) {}

SingleInstance::~SingleInstance() {
    unlock();
}

std::string SingleInstance::lockPath() const {
    return (lockDir_.empty() ? getConfigDir() : lockDir_) + "/" + name_ + ".lock";
}

bool SingleInstance::tryLock() {
    if (locked_) return true;

    const std::string path = lockPath();
    int fd;
    do {
        // Only locked, never written: opened to be read, so that whatever a rename put at the name
        // is not opened for writing (nor waited on, were it a FIFO).
        fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, platform::kPrivateFileMode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        DEBUG_LOG("Failed to create mutex: %lu\n", static_cast<unsigned long>(errno));
        return false;
    }

    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            DEBUG_LOG("Another instance of %s is already running (mutex exists)\n", name_.c_str());
        } else {
            DEBUG_LOG("Failed to create mutex: %lu\n", static_cast<unsigned long>(error));
        }
        return false;
    }

    handle_ = fd;
    locked_ = true;
    DEBUG_LOG("Single instance lock acquired (mutex)\n");
    return true;
}

void SingleInstance::unlock() {
    if (!locked_) return;
    if (handle_ >= 0) {
        // The file stays: removing it would let a third process lock a new file while a second
        // still waits on the old one.
        ::flock(handle_, LOCK_UN);
        ::close(handle_);
        handle_ = -1;
        DEBUG_LOG("Single instance lock released (mutex)\n");
    }
    locked_ = false;
}

}  // namespace zentara::util
