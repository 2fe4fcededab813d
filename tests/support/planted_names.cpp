#include "support/planted_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/test_env.h"

namespace zentara::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOutsideBytes = "the user's own file, which no log line may reach\n";
constexpr const char* kInsideBytes = "a file in a folder that stood at the name\n";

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
    fs::remove_all(at_);
    static int count = 0;
    target_ = outside / ("outside-" + std::to_string(++count));
    switch (kind_) {
        case Planted::Symlink:
            writeFile(target_, kOutsideBytes);
            fs::create_symlink(target_, at_);
            break;
        case Planted::HardLink:
            writeFile(target_, kOutsideBytes);
            fs::create_hard_link(target_, at_);
            break;
        case Planted::DanglingSymlink:
            fs::create_symlink(target_, at_);
            break;
        case Planted::Fifo:
        case Planted::FifoUnread:
            if (::mkfifo(at_.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo " << at_ << ": " << std::strerror(errno);
            if (kind_ == Planted::FifoUnread) break;
            // Held open, so that a writer that opened the FIFO would not wait but be seen.
            reader_ = ::open(at_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (reader_ < 0) ADD_FAILURE() << "open " << at_ << ": " << std::strerror(errno);
            break;
        case Planted::EmptyFolder:
            fs::create_directory(at_);
            break;
        case Planted::FolderWithFile:
            writeFile(at_ / "inside", kInsideBytes);
            break;
    }
}

PlantedName::~PlantedName() {
    if (reader_ >= 0) ::close(reader_);
}

::testing::AssertionResult PlantedName::leftAlone() const {
    switch (kind_) {
        case Planted::Symlink:
        case Planted::HardLink: {
            const std::string bytes = readFile(target_);
            if (bytes != kOutsideBytes) return ::testing::AssertionFailure() << target_ << " now holds: " << bytes;
            return ::testing::AssertionSuccess();
        }
        case Planted::DanglingSymlink:
            if (fs::exists(fs::symlink_status(target_))) {
                return ::testing::AssertionFailure() << target_ << " was made through the link: " << readFile(target_);
            }
            return ::testing::AssertionSuccess();
        case Planted::Fifo: {
            char byte = 0;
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

::testing::AssertionResult PlantedName::replacedWith(const std::string& text) const {
    return isPlainPrivateFileWith(at_, text);
}

::testing::AssertionResult isPlainPrivateFileWith(const fs::path& at, const std::string& text) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) return ::testing::AssertionFailure() << "nothing at " << at;
    if (!S_ISREG(st.st_mode)) return ::testing::AssertionFailure() << at << " is no plain file";
    if (st.st_nlink != 1) return ::testing::AssertionFailure() << at << " has " << st.st_nlink << " names";
    if (st.st_uid != ::geteuid()) return ::testing::AssertionFailure() << at << " is another user's";
    if ((st.st_mode & 07777) != 0600) {
        return ::testing::AssertionFailure() << at << " has mode " << std::oct << (st.st_mode & 07777);
    }
    const std::string bytes = readFile(at);
    if (bytes.find(text) == std::string::npos) {
        return ::testing::AssertionFailure() << at << " lacks \"" << text << "\": " << bytes;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace zentara::test
