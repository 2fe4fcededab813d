#include "lightlib/lightclient/file_io.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "lightlib/lightclient/vector_registers.h"

namespace lightclient {
namespace {

// The last failure text made on this thread, with its reason.
struct LastProblem {
    std::string text;
    FileProblem problem;
};
LastProblem& last_problem() {
    thread_local LastProblem last;
    return last;
}

// Every failure text this file makes comes from here: its reason is kept for the reports.
std::string failed(const char* reason, std::string text, int os_error = 0) {
    last_problem() = LastProblem{text, FileProblem{reason, os_error}};
    return text;
}

std::string os_error() {
    const int error = errno;
    return failed(kOsError, std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")", error);
}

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

std::function<void(const std::filesystem::path&)>& made_hook() {
    static std::function<void(const std::filesystem::path&)> hook;
    return hook;
}

// Frees the name for a file made anew, without opening what stands there.
std::optional<std::string> clear_name(const std::filesystem::path& path, Aside* aside) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? std::nullopt : std::optional(os_error());
    if (!S_ISDIR(st.st_mode)) {
        // A link keeps its target, a FIFO its reader, a file's other names its bytes.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return os_error();
        return std::nullopt;
    }
    if (::rmdir(path.c_str()) == 0 || errno == ENOENT) return std::nullopt;
    if (errno != ENOTEMPTY && errno != EEXIST) return os_error();
    // What a folder holds is nobody's to delete here: it goes aside whole, under a name no one
    // took yet.
    const std::string kept = path.string() + ".kept-" + std::to_string(::time(nullptr));
    std::string target = kept;
    for (int n = 1; ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0; ++n) {
        if (errno != EEXIST || n > 100) return os_error();
        target = kept + "." + std::to_string(n);
    }
    sync_folder(path);
    if (aside) aside->emplace_back(target);
    return std::nullopt;
}

// A new file at `path` (0600), open for writing; the descriptor, or the error text.
std::variant<int, std::string> make_anew(const std::filesystem::path& path, Aside* aside, int extra_flags = 0) {
    // Another process may put something at the name again between the two steps.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (auto error = clear_name(path, aside)) return *error;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | extra_flags, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            if (made_hook()) made_hook()(path);
            return fd;
        }
        if (errno != EEXIST && errno != EINTR) return os_error();
    }
    return failed(kNameTaken, "The name " + path.string() + " is taken again at once whenever it is freed");
}

bool is_own_plain_file(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` is of the family of `family`: in its folder, the file itself or beginning with
// its name and a dot.
bool of_family(const std::filesystem::path& name, const std::filesystem::path& family) {
    if (family.empty() || name.parent_path() != family.parent_path()) return false;
    const std::string own = family.filename().string();
    const std::string named = name.filename().string();
    return named == own || named.rfind(own + ".", 0) == 0;
}

// A plain file of this user whose every name, `path` among them, is one of the family's.
bool is_own_file(const std::filesystem::path& path, const struct stat& st, const std::filesystem::path& family) {
    if (is_own_plain_file(st)) return true;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || !of_family(path, family)) return false;
    const std::string own = family.filename().string();
    nlink_t names = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(family.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        if (!of_family(it->path(), family)) continue;
        struct stat other {};
        if (::lstat(it->path().c_str(), &other) == 0 && same_file(other, st)) ++names;
    }
    return !ec && names == st.st_nlink;
}

// What stands at a name, in words for the log.
std::string describe(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (!S_ISREG(st.st_mode)) return "a special file";
    if (st.st_uid != ::geteuid()) return "another user's file";
    return "a second name of another file";
}

// The plain file of this user with no other name that stands at `path`, opened for appending
// and never through a link; -1 when something else stands there (or nothing), the error text
// when the user's own file cannot be written to.
std::variant<int, std::string> open_own_file(const std::filesystem::path& path) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !is_own_plain_file(named)) return -1;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Gone, or another kind of thing there by now: made anew. The user's own log that cannot
        // be written to (read-only, immutable) is kept.
        if (errno == ENOENT || errno == ELOOP || errno == ENXIO) return -1;
        return os_error();
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !is_own_plain_file(opened) || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino) {
        ::close(fd);
        return -1;
    }
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if ((opened.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
    return fd;
}

}  // namespace

OwnFile::OwnFile(OwnFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OwnFile& OwnFile::operator=(OwnFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

OwnFile::~OwnFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::variant<OwnFile, std::string> open_own(const std::filesystem::path& path, const std::filesystem::path& family,
                                            FreedNames* freed) {
    // Another process may put something at the name again between the steps.
    for (int attempt = 0; attempt < 8; ++attempt) {
        struct stat named {};
        if (::lstat(path.c_str(), &named) != 0) {
            if (errno == ENOENT) return OwnFile();
            return os_error();
        }
        if (!is_own_file(path, named, family)) {
            const std::string what = describe(named);
            if (!freed) return failed(kNotOwn, path.string() + " is " + what + ", not a file of the wallet's own");
            Aside aside;
            if (auto error = clear_name(path, &aside)) return *error;
            // An empty folder held nothing, and led nowhere.
            if (!S_ISDIR(named.st_mode) || !aside.empty()) {
                freed->push_back({path, what, aside.empty() ? std::filesystem::path() : aside.front()});
            }
            return OwnFile();
        }
        OwnFile file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!file) {
            if (errno == ENOENT || errno == ELOOP || errno == ENXIO) continue;
            return os_error();
        }
        struct stat opened {};
        if (::fstat(file.fd(), &opened) != 0) return os_error();
        if (!same_file(opened, named) || !is_own_file(path, opened, family)) continue;
        if (const int flags = ::fcntl(file.fd(), F_GETFL); flags >= 0) ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK);
        return file;
    }
    return failed(kUnsteady, "What stands at " + path.string() + " changes whenever it is looked at");
}

bool own_file_at(const std::filesystem::path& path, const std::filesystem::path& family) {
    struct stat named {};
    return ::lstat(path.c_str(), &named) == 0 && is_own_file(path, named, family);
}

std::variant<int, std::string> open_for_append(const std::filesystem::path& path, Aside* aside) {
    auto own = open_own_file(path);
    if (std::holds_alternative<std::string>(own) || std::get<int>(own) >= 0) return own;
    return make_anew(path, aside, O_APPEND);
}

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

namespace {

// The library's own file at `path`, opened with nothing freed; a missing one is an error too.
std::variant<OwnFile, std::string> open_existing(const std::filesystem::path& path,
                                                 const std::filesystem::path& family) {
    auto opened = open_own(path, family);
    if (const auto* file = std::get_if<OwnFile>(&opened); file && !*file) {
        errno = ENOENT;
        return os_error();
    }
    return opened;
}

// The file read again from its start.
std::optional<std::string> rewound(const OwnFile& file) {
    if (::lseek(file.fd(), 0, SEEK_SET) != 0) return os_error();
    return std::nullopt;
}

}  // namespace

std::variant<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& path,
                                                               const std::filesystem::path& family) {
    auto opened = open_existing(path, family);
    if (auto* error = std::get_if<std::string>(&opened)) return *error;
    return read_file(std::get<OwnFile>(opened));
}

std::variant<std::vector<std::uint8_t>, std::string> read_file(const OwnFile& file) {
    if (auto error = rewound(file)) return *error;
    // Room for the whole file at once: a vector that grew would leave copies of it behind, unwiped.
    std::vector<std::uint8_t> bytes;
    struct stat st {};
    if (::fstat(file.fd(), &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    Chunk chunk;
    for (;;) {
        const auto n = read_chunk(file.fd(), chunk);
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

std::variant<std::array<std::uint8_t, 32>, std::string> file_sha256(const std::filesystem::path& path,
                                                                    const std::filesystem::path& family) {
    auto opened = open_existing(path, family);
    if (auto* error = std::get_if<std::string>(&opened)) return *error;
    return file_sha256(std::get<OwnFile>(opened));
}

std::variant<std::array<std::uint8_t, 32>, std::string> file_sha256(const OwnFile& file) {
    if (auto error = rewound(file)) return *error;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    Chunk chunk;
    for (;;) {
        const auto n = read_chunk(file.fd(), chunk);
        if (n < 0) return os_error();
        if (n == 0) break;
        crypto_hash_sha256_update(&state, chunk.bytes.data(), static_cast<unsigned long long>(n));
    }
    std::array<std::uint8_t, 32> digest{};
    crypto_hash_sha256_final(&state, digest.data());
    sodium_memzero(&state, sizeof state);
    return digest;
}

namespace {

// Writes the bytes into a file made anew and syncs them; its descriptor, or the error text.
std::variant<int, std::string> written_anew(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                            Aside* aside) {
    auto made = make_anew(path, aside);
    if (auto* error = std::get_if<std::string>(&made)) return *error;
    const int fd = std::get<int>(made);
    auto error = write_all(fd, bytes.data(), bytes.size());
    if (!error && ::fsync(fd) != 0) error = os_error();
    if (!error) return fd;
    ::close(fd);
    return *error;
}

std::variant<int, std::string> copied_anew(const OwnFile& in, const std::filesystem::path& to, Aside* aside) {
    if (auto error = rewound(in)) return *error;
    auto made = make_anew(to, aside);
    if (auto* error = std::get_if<std::string>(&made)) return *error;
    const int fd = std::get<int>(made);
    // A chunk at a time: a wallet with many notes is a file of a hundred megabytes.
    Chunk chunk;
    std::optional<std::string> error;
    for (;;) {
        const auto n = read_chunk(in.fd(), chunk);
        if (n < 0) error = os_error();
        if (n <= 0) break;
        if ((error = write_all(fd, chunk.bytes.data(), static_cast<std::size_t>(n)))) break;
    }
    if (!error && ::fsync(fd) != 0) error = os_error();
    if (!error) return fd;
    ::close(fd);
    return *error;
}

// A file written anew and closed: it keeps its name.
std::optional<std::string> closed(std::variant<int, std::string> made) {
    if (auto* error = std::get_if<std::string>(&made)) return *error;
    if (::close(std::get<int>(made)) != 0) return os_error();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> write_file_synced(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                             Aside* aside) {
    return closed(written_anew(path, bytes, aside));
}

std::optional<std::string> copy_file_private(const std::filesystem::path& from, const std::filesystem::path& to,
                                             Aside* aside) {
    auto opened = open_existing(from, {});
    if (auto* error = std::get_if<std::string>(&opened)) return *error;
    return closed(copied_anew(std::get<OwnFile>(opened), to, aside));
}

TempFile::TempFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}

TempFile::TempFile(TempFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
    other.path_.clear();
}

TempFile::~TempFile() {
    if (fd_ < 0) return;
    if (!path_.empty() && name_is_own(path_)) ::unlink(path_.c_str());
    ::close(fd_);
}

std::variant<TempFile, std::string> TempFile::write(const std::filesystem::path& temp,
                                                    std::span<const std::uint8_t> bytes, Aside* aside) {
    auto made = written_anew(temp, bytes, aside);
    if (auto* error = std::get_if<std::string>(&made)) return *error;
    return TempFile(std::get<int>(made), temp);
}

std::variant<TempFile, std::string> TempFile::copy(const OwnFile& from, const std::filesystem::path& temp,
                                                   Aside* aside) {
    auto made = copied_anew(from, temp, aside);
    if (auto* error = std::get_if<std::string>(&made)) return *error;
    return TempFile(std::get<int>(made), temp);
}

bool TempFile::name_is_own(const std::filesystem::path& name) const {
    struct stat own {};
    struct stat named {};
    if (::fstat(fd_, &own) != 0 || ::lstat(name.c_str(), &named) != 0) return false;
    return S_ISREG(named.st_mode) && named.st_dev == own.st_dev && named.st_ino == own.st_ino && named.st_nlink == 1;
}

std::optional<std::string> TempFile::rename_over(const std::filesystem::path& to) {
    if (path_.empty()) return "The temporary file was renamed already";
    if (!name_is_own(path_)) {
        return failed(kReplaced, "Another file took the place of " + path_.string() + " while it was written");
    }
    if (::rename(path_.c_str(), to.c_str()) != 0) return os_error();
    const auto renamed = std::exchange(path_, std::filesystem::path());
    sync_folder(to);
    // Put there in the moment between the check and the rename: it is not left under `to`.
    if (!name_is_own(to)) {
        return failed(kReplaced, "Another file took the place of " + renamed.string() + " while it was renamed");
    }
    return std::nullopt;
}

std::optional<std::string> replace_file_synced(const std::filesystem::path& path, const std::filesystem::path& temp,
                                               std::span<const std::uint8_t> bytes, Aside* aside) {
    std::optional<std::string> error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto made = TempFile::write(temp, bytes, aside);
        if (auto* failed = std::get_if<std::string>(&made)) return *failed;
        if (!(error = std::get<TempFile>(made).rename_over(path))) return std::nullopt;
    }
    return error;
}

std::optional<std::string> replace_with_copy(const OwnFile& from, const std::filesystem::path& to,
                                             const std::filesystem::path& temp, Aside* aside) {
    std::optional<std::string> error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto made = TempFile::copy(from, temp, aside);
        if (auto* failed = std::get_if<std::string>(&made)) return *failed;
        if (!(error = std::get<TempFile>(made).rename_over(to))) return std::nullopt;
    }
    return error;
}

void set_made_hook(std::function<void(const std::filesystem::path&)> hook) { made_hook() = std::move(hook); }

FileProblem file_problem_of(const std::string& text) {
    const LastProblem& last = last_problem();
    return last.text == text ? last.problem : FileProblem{};
}

std::variant<std::filesystem::path, std::string> link_aside(const std::filesystem::path& from,
                                                           const std::filesystem::path& to,
                                                           const std::filesystem::path& family, FreedNames* freed) {
    auto opened = open_own(from, family, freed);
    if (auto* error = std::get_if<std::string>(&opened)) return *error;
    const OwnFile& file = std::get<OwnFile>(opened);
    if (!file) return std::filesystem::path();
    // A name taken already (twice in one second) gets a counter: nothing set aside is replaced.
    auto target = to;
    for (int n = 1; ::link(from.c_str(), target.c_str()) != 0; ++n) {
        if (errno != EEXIST || n > 100) return os_error();
        target = to.string() + "." + std::to_string(n);
    }
    struct stat own {};
    struct stat linked {};
    if (::fstat(file.fd(), &own) != 0 || ::lstat(target.c_str(), &linked) != 0 || !same_file(own, linked)) {
        // Another name was put in the file's place meanwhile: it loses the name it was given.
        ::unlink(target.c_str());
        return failed(kReplaced, "Another file took the place of " + from.string() + " while it was kept aside");
    }
    ::fchmod(file.fd(), 0600);
    sync_folder(target);
    return target;
}

std::variant<std::filesystem::path, std::string> move_aside(const std::filesystem::path& from,
                                                           const std::filesystem::path& to,
                                                           const std::filesystem::path& family, FreedNames* freed) {
    auto linked = link_aside(from, to, family, freed);
    const auto* target = std::get_if<std::filesystem::path>(&linked);
    if (!target || target->empty()) return linked;
    // Only while the name still leads to what was kept: what took its place meanwhile stays.
    struct stat kept {};
    struct stat named {};
    if (::lstat(target->c_str(), &kept) == 0 && ::lstat(from.c_str(), &named) == 0 && same_file(kept, named)) {
        if (::unlink(from.c_str()) != 0) return os_error();
        sync_folder(from);
    }
    return linked;
}

std::optional<std::string> discard_leftover(const std::filesystem::path& path) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) return errno == ENOENT ? std::nullopt : std::optional(os_error());
    if (S_ISDIR(named.st_mode)) return std::nullopt;
    // A link or a FIFO is no leftover of a save, and what it leads to is not touched: it loses
    // its name only.
    if (!S_ISREG(named.st_mode)) return clear_name(path, nullptr);
    // Opened to be read only: an open for writing would reach whatever a rename put at the name
    // meanwhile before it could be refused.
    Fd reader(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (reader.get() < 0) return errno == ENOENT ? std::nullopt : std::optional(os_error());
    struct stat st {};
    if (::fstat(reader.get(), &st) != 0) return os_error();
    if (!S_ISREG(st.st_mode) || !same_file(st, named)) return clear_name(path, nullptr);
    // Its bytes are this name's alone only when it had no other name when looked at and has none
    // now: a second name of another file whose first name went meanwhile has one name by now too.
    if (named.st_nlink == 1 && is_own_plain_file(st)) {
        // Written through the descriptor that was checked, never through the name again.
        const std::string opened = "/proc/self/fd/" + std::to_string(reader.get());
        Fd fd(::open(opened.c_str(), O_WRONLY | O_CLOEXEC));
        if (fd.get() < 0) return os_error();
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
    clear_vector_registers();
}

void wipe(std::vector<std::uint8_t>& bytes) {
    if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
    bytes.clear();
    clear_vector_registers();
}

}  // namespace lightclient
