#include "lightlib/lightclient/file_io.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lightclient {
namespace {

std::string os_error() { return std::string(std::strerror(errno)) + " (os error " + std::to_string(errno) + ")"; }

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

void sync_folder(const std::filesystem::path& file) {
    auto folder = file.parent_path();
    if (folder.empty()) folder = ".";
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

std::variant<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return os_error();
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[8192];
    for (;;) {
        const auto n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return os_error();
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

std::optional<std::string> write_file_synced(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.get() < 0) return os_error();
    ::fchmod(fd.get(), 0600);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return os_error();
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0) return os_error();
    return std::nullopt;
}

std::optional<std::string> copy_file_private(const std::filesystem::path& from, const std::filesystem::path& to) {
    auto bytes = read_file(from);
    if (auto* error = std::get_if<std::string>(&bytes)) return *error;
    auto written = write_file_synced(to, std::get<0>(bytes));
    wipe(std::get<0>(bytes));
    return written;
}

std::optional<std::string> rename_synced(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return os_error();
    sync_folder(to);
    return std::nullopt;
}

std::variant<std::filesystem::path, std::string> link_aside(const std::filesystem::path& from,
                                                           const std::filesystem::path& to) {
    // A name taken already (twice in one second) gets a counter: nothing set aside is replaced.
    auto target = to;
    for (int n = 1; ::link(from.c_str(), target.c_str()) != 0; ++n) {
        if (errno != EEXIST || n > 100) return os_error();
        target = to.string() + "." + std::to_string(n);
    }
    ::chmod(target.c_str(), 0600);
    sync_folder(target);
    return target;
}

std::variant<std::filesystem::path, std::string> move_aside(const std::filesystem::path& from,
                                                           const std::filesystem::path& to) {
    auto linked = link_aside(from, to);
    if (std::holds_alternative<std::string>(linked)) return linked;
    if (::unlink(from.c_str()) != 0) return os_error();
    sync_folder(from);
    return linked;
}

void wipe(std::string& text) {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
    text.clear();
}

void wipe(std::vector<std::uint8_t>& bytes) {
    if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
    bytes.clear();
}

}  // namespace lightclient
