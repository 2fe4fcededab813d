#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zentara::test {

// Two ways to have a file refuse an open even to root, for a test of what a refused open does.

// Root opens any file whatever its mode: CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH let it past.
// `work` runs in a child process that has given both up (from its permitted set too), so that a
// file's mode holds for it as for any user; what it returned (0 to 255). Nothing, with `why`,
// when the child could not give them up or did not end of itself. `work` runs after a fork: only
// async-signal-safe calls, no test assertions.
std::optional<int> inChildBoundByFileModes(const std::function<int()>& work, std::string& why);

// `path` made immutable (FS_IMMUTABLE_FL) for as long as this lives: no process opens it for
// writing, root's neither. It takes CAP_LINUX_IMMUTABLE and a file system that keeps the flag;
// where either is missing, made() is false and why() says which.
class ImmutableFile {
public:
    explicit ImmutableFile(std::filesystem::path path);
    ~ImmutableFile();
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool made() const { return made_; }
    const std::string& why() const { return why_; }

private:
    std::filesystem::path path_;
    bool made_ = false;
    std::string why_;
};

}  // namespace zentara::test
