#include "lightlib/lightclient/file_io.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

// A read buffer that is wiped when it goes: what passes through it may be a seed.
struct Chunk {
    std::array<std::uint8_t, 65536> bytes;
    ~Chunk() { sodium_memzero(bytes.data(), bytes.size()); }
};

// Reads up to a chunk; 0 at the end, -1 on an error (errno set).
ssize_t read_chunk(int fd, Chunk& chunk) {
    for (;;) {
        const auto n = ::read(fd, chunk.bytes.data(), chunk.bytes.size());
        if (n >= 0 || errno != EINTR) return n;
    }
}

std::optional<std::string> write_all(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const auto n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return os_error();
        }
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

std::variant<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return os_error();
    // Room for the whole file at once: a vector that grew would leave copies of it behind, unwiped.
    std::vector<std::uint8_t> bytes;
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    Chunk chunk;
    for (;;) {
        const auto n = read_chunk(fd.get(), chunk);
        if (n < 0) {
            wipe(bytes);
            return os_error();
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > bytes.capacity()) {
            // The file grew while read: move to a larger buffer by hand, wiping the old one.
            std::vector<std::uint8_t> larger;
            larger.reserve(std::max(bytes.capacity() * 2, bytes.size() + static_cast<std::size_t>(n)));
            larger.insert(larger.end(), bytes.begin(), bytes.end());
            wipe(bytes);
            bytes.swap(larger);
        }
        bytes.insert(bytes.end(), chunk.bytes.data(), chunk.bytes.data() + n);
    }
    return bytes;
}

std::variant<std::array<std::uint8_t, 32>, std::string> file_sha256(const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return os_error();
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    Chunk chunk;
    for (;;) {
        const auto n = read_chunk(fd.get(), chunk);
        if (n < 0) return os_error();
        if (n == 0) break;
        crypto_hash_sha256_update(&state, chunk.bytes.data(), static_cast<unsigned long long>(n));
    }
    std::array<std::uint8_t, 32> digest{};
    crypto_hash_sha256_final(&state, digest.data());
    sodium_memzero(&state, sizeof state);
    return digest;
}

std::optional<std::string> write_file_synced(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.get() < 0) return os_error();
    ::fchmod(fd.get(), 0600);
    if (auto error = write_all(fd.get(), bytes.data(), bytes.size())) return error;
    if (::fsync(fd.get()) != 0) return os_error();
    return std::nullopt;
}

std::optional<std::string> copy_file_private(const std::filesystem::path& from, const std::filesystem::path& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return os_error();
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out.get() < 0) return os_error();
    ::fchmod(out.get(), 0600);
    // A chunk at a time: a wallet with many notes is a file of a hundred megabytes.
    Chunk chunk;
    for (;;) {
        const auto n = read_chunk(in.get(), chunk);
        if (n < 0) return os_error();
        if (n == 0) break;
        if (auto error = write_all(out.get(), chunk.bytes.data(), static_cast<std::size_t>(n))) return error;
    }
    if (::fsync(out.get()) != 0) return os_error();
    return std::nullopt;
}

std::optional<std::string> replace_file_synced(const std::filesystem::path& path, const std::filesystem::path& temp,
                                               std::span<const std::uint8_t> bytes) {
    auto error = write_file_synced(temp, bytes);
    if (!error) error = rename_synced(temp, path);
    if (error) ::unlink(temp.c_str());
    return error;
}

std::optional<std::string> replace_with_copy(const std::filesystem::path& from, const std::filesystem::path& to,
                                             const std::filesystem::path& temp) {
    auto error = copy_file_private(from, temp);
    if (!error) error = rename_synced(temp, to);
    if (error) ::unlink(temp.c_str());
    return error;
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

std::optional<std::string> discard_leftover(const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT || errno == ELOOP ? std::nullopt : std::optional(os_error());
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return os_error();
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    if (st.st_nlink == 1) {
        Chunk zeros;
        sodium_memzero(zeros.bytes.data(), zeros.bytes.size());
        for (off_t left = st.st_size; left > 0;) {
            const auto n = static_cast<std::size_t>(std::min<off_t>(left, static_cast<off_t>(zeros.bytes.size())));
            if (auto error = write_all(fd.get(), zeros.bytes.data(), n)) return error;
            left -= static_cast<off_t>(n);
        }
        if (::fsync(fd.get()) != 0) return os_error();
    }
    if (::unlink(path.c_str()) != 0) return os_error();
    sync_folder(path);
    return std::nullopt;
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
