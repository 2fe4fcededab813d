/*
 * Puts a chosen kind of link, FIFO or folder at a name, then tells from the file system what the
 * code under test did to it. The constructor stores the kind, the planted path and a numbered
 * target path; the checks read these back, so they make sense only after that code has run. Files
 * are told apart by device and inode, and contents by fixed marker bytes. The checks return
 * assertion results, while a chmod, mkfifo or FIFO open that fails during planting is added as a
 * test failure.
 */
#include "support/planted_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/test_env.h"

namespace zentara::test {

namespace fs = std::filesystem;

namespace {

// Compared whole in leftAlone but searched for as a substring in nothingCopiedInto, so it must not
// occur by chance in files the program writes.
constexpr const char* kOutsideBytes = "the user's own file, which no log line may reach\n";
constexpr const char* kInsideBytes = "a file in a folder that stood at the name\n";
constexpr mode_t kOutsideMode = 0644;

// The mask drops the file type bits: a regular file's st_mode of 0100644 prints as "0644".
std::string octal(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The mode is set explicitly because a new file's mode depends on the umask: under 077 it would be
// 0600, and leftAlone, which compares with exactly 0644, would fail.
void writeOutsideFile(const fs::path& path) {
    writeFile(path, kOutsideBytes);
    if (::chmod(path.c_str(), kOutsideMode) != 0) ADD_FAILURE() << "chmod " << path << ": " << std::strerror(errno);
}

}  // namespace

const std::vector<PlantedKind>& plantedKinds() {
    static const std::vector<PlantedKind> kinds = {
        {Planted::Symlink, "a symbolic link to a file outside"},
        {Planted::HardLink, "a hard link to a file outside"},
        {Planted::DanglingSymlink, "a dangling symbolic link"},
        {Planted::Fifo, "a FIFO with a reader"},
        {Planted::FifoUnread, "a FIFO nobody reads"},
        {Planted::EmptyFolder, "an empty folder"},
        {Planted::FolderWithFile, "a folder with a file"},
    };
    return kinds;
}

PlantedName::PlantedName(Planted kind, fs::path at, const fs::path& outside) : kind_(kind), at_(std::move(at)) {
    fs::create_directories(outside);
    fs::create_directories(at_.parent_path());
    // Clears an earlier planting, since creating a link or FIFO fails on a name that exists. A
    // symbolic link is removed itself, not followed.
    fs::remove_all(at_);
    // Shared by all objects in the process, so plantings that use the same `outside` get different
    // targets: outside-1, outside-2 and so on.
    static int count = 0;
    target_ = outside / ("outside-" + std::to_string(++count));
    switch (kind_) {
        case Planted::Symlink:
            writeOutsideFile(target_);
            fs::create_symlink(target_, at_);
            break;
        case Planted::HardLink:
            writeOutsideFile(target_);
            fs::create_hard_link(target_, at_);
            break;
        case Planted::DanglingSymlink:
            // The target is deliberately not written; a symbolic link can be made to a name that
            // does not exist.
            fs::create_symlink(target_, at_);
            break;
        case Planted::Fifo:
        case Planted::FifoUnread:
            if (::mkfifo(at_.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo " << at_ << ": " << std::strerror(errno);
            // reader_ stays -1 here, so no descriptor of this object counts as a reader and a
            // blocking open for writing waits.
            if (kind_ == Planted::FifoUnread) break;
            // Held open, so that a writer that opened the FIFO would not wait but be seen.
            reader_ = ::open(at_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (reader_ < 0) ADD_FAILURE() << "open " << at_ << ": " << std::strerror(errno);
            break;
        case Planted::EmptyFolder:
            fs::create_directory(at_);
            break;
        case Planted::FolderWithFile:
            // writeFile creates missing parent folders, which is what makes the folder at at_.
            writeFile(at_ / "inside", kInsideBytes);
            break;
    }
}

// Closes only the descriptor; what was planted stays on disk for the owner of the folders to
// remove.
PlantedName::~PlantedName() {
    if (reader_ >= 0) ::close(reader_);
}

::testing::AssertionResult PlantedName::leftAlone() const {
    switch (kind_) {
        case Planted::Symlink:
        case Planted::HardLink: {
            // readFile gives an empty string for a file it cannot open, so a deleted target
            // already fails this comparison.
            const std::string bytes = readFile(target_);
            if (bytes != kOutsideBytes) return ::testing::AssertionFailure() << target_ << " now holds: " << bytes;
            struct stat outside {};
            if (::lstat(target_.c_str(), &outside) != 0) return ::testing::AssertionFailure() << target_ << " is gone";
            if ((outside.st_mode & 07777) != kOutsideMode) {
                return ::testing::AssertionFailure() << target_ << " now has mode " << octal(outside.st_mode);
            }
            // Its only other name is the one planted, where it stood: not kept under another.
            struct stat planted {};
            // lstat looks at the name itself. A hard link still in place shares the target's
            // inode, so two names are expected. A symbolic link has an inode of its own, so one is
            // expected, as when the planted name is gone or replaced. A hard link renamed
            // elsewhere still counts two where one is expected, and fails.
            const bool stillPlanted = ::lstat(at_.c_str(), &planted) == 0 && planted.st_dev == outside.st_dev &&
                                      planted.st_ino == outside.st_ino;
            if (outside.st_nlink != (stillPlanted ? 2u : 1u)) {
                return ::testing::AssertionFailure()
                       << target_ << " has " << outside.st_nlink << " names, " << (stillPlanted ? "one" : "none")
                       << " of them at " << at_;
            }
            return ::testing::AssertionSuccess();
        }
        case Planted::DanglingSymlink:
            // symlink_status does not follow links, so even another dangling link at the target
            // counts as something made there.
            if (fs::exists(fs::symlink_status(target_))) {
                return ::testing::AssertionFailure() << target_ << " was made through the link: " << readFile(target_);
            }
            return ::testing::AssertionSuccess();
        case Planted::Fifo: {
            char byte = 0;
            // The descriptor is non-blocking, so this returns at once: 0 with no writer, -1 with a
            // writer but no data. Only a byte actually read is a failure.
            const ssize_t n = ::read(reader_, &byte, 1);
            if (n > 0) return ::testing::AssertionFailure() << "lines came out of the FIFO";
            return ::testing::AssertionSuccess();
        }
        case Planted::FifoUnread:
        case Planted::EmptyFolder:
            return ::testing::AssertionSuccess();
        case Planted::FolderWithFile: {
            // Where it stood, or moved aside whole beside it.
            for (const auto& entry : fs::directory_iterator(at_.parent_path())) {
                // A link to a folder does not count as the folder. Folders without the file read
                // as empty and are passed over.
                if (fs::is_directory(fs::symlink_status(entry.path())) &&
                    readFile(entry.path() / "inside") == kInsideBytes) {
                    return ::testing::AssertionSuccess();
                }
            }
            return ::testing::AssertionFailure() << "the folder's file is not kept at or beside " << at_;
        }
    }
    return ::testing::AssertionFailure() << "unknown kind";
}

::testing::AssertionResult PlantedName::nothingCopiedInto(const fs::path& folder) const {
    struct stat outside {};
    // Kinds that wrote no outside file normally have nothing at target_; then no file is exempt
    // from the search.
    const bool haveOutside = ::lstat(target_.c_str(), &outside) == 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        // Only regular files are read: opening a FIFO without a writer would block, and a link
        // would lead to bytes stored elsewhere.
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // A hard link to the target is the same file, not a copy of it.
        if (haveOutside && st.st_dev == outside.st_dev && st.st_ino == outside.st_ino) continue;
        if (readFile(entry.path()).find(kOutsideBytes) != std::string::npos) {
            return ::testing::AssertionFailure() << entry.path() << " holds a copy of " << target_;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PlantedName::replacedWith(const std::string& text) const {
    return isPlainPrivateFileWith(at_, text);
}

::testing::AssertionResult isPlainPrivateFileWith(const fs::path& at, const std::string& text) {
    struct stat st {};
    // lstat keeps a symbolic link from passing on the strength of the file it points to.
    if (::lstat(at.c_str(), &st) != 0) return ::testing::AssertionFailure() << "nothing at " << at;
    if (!S_ISREG(st.st_mode)) return ::testing::AssertionFailure() << at << " is no plain file";
    if (st.st_nlink != 1) return ::testing::AssertionFailure() << at << " has " << st.st_nlink << " names";
    if (st.st_uid != ::geteuid()) return ::testing::AssertionFailure() << at << " is another user's";
    if ((st.st_mode & 07777) != 0600) {
        return ::testing::AssertionFailure() << at << " has mode " << octal(st.st_mode);
    }
    const std::string bytes = readFile(at);
    if (bytes.find(text) == std::string::npos) {
        return ::testing::AssertionFailure() << at << " lacks \"" << text << "\": " << bytes;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace zentara::test
