#pragma once

#include <string>

namespace zentara::util {

// Keeps a second copy of the program from running for the same user at the same time. The lock
// is an exclusive flock on "<name>.lock" in the application folder: per user, so no other user
// can block the program, and released by the kernel however the holder ends. The descriptor is
// close-on-exec, so programs started by this one never hold the lock.
class SingleInstance {
public:
    // The lock file lies in `lockDir`; empty means the application folder (getConfigDir()).
    explicit SingleInstance(std::string name, std::string lockDir = {});
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process holds the lock (also when it already did). False when another
    // process holds it or the lock file cannot be opened; the program should not run then.
    bool tryLock();

    void unlock();

    bool isLocked() const { return locked_; }
    std::string lockPath() const;

private:
    std::string name_;
    std::string lockDir_;
    bool locked_ = false;
    int handle_ = -1;  // the lock file's descriptor while locked
};

}  // namespace zentara::util
