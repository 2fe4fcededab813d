#include "platform/files.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/folders_moved_aside.h"
#include "platform/unique_fd.h"
#include "support/planted_names.h"
#include "support/refused_open.h"
#include "support/test_env.h"

namespace zentara::platform {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

TEST(PlatformFiles, MakeDirectoriesCreatesPrivateFolders) {
    const fs::path base = test::makeTempDir("mkdirs");
    const fs::path leaf = base / "a" / "b" / "c";
    std::error_code ec;
    ASSERT_TRUE(makeDirectories(leaf.string(), ec)) << ec.message();
    for (const fs::path& p : {base / "a", base / "a" / "b", leaf}) EXPECT_EQ(test::fileMode(p), 0700u) << p;
}

TEST(PlatformFiles, MakeDirectoriesLeavesExistingFoldersAlone) {
    const fs::path dir = test::makeTempDir("existing");
    ::chmod(dir.c_str(), 0755);
    std::error_code ec;
    EXPECT_TRUE(makeDirectories(dir.string() + "/", ec));
    EXPECT_EQ(test::fileMode(dir), 0755u);
}

TEST(PlatformFiles, MakeDirectoriesRefusesAFile) {
    const fs::path file = test::makeTempDir("file") / "plain";
    writeFile(file, "x");
    std::error_code ec;
    EXPECT_FALSE(makeDirectories(file.string(), ec));
    EXPECT_EQ(ec, std::errc::file_exists);
    EXPECT_FALSE(makeDirectories((file / "below").string(), ec));
    EXPECT_EQ(ec, std::errc::not_a_directory);
}

TEST(PlatformFiles, AtomicWriteCreatesParentsAndPrivateFile) {
    const fs::path target = test::makeTempDir("atomic") / "new" / "deeper" / "settings.json";
    std::error_code ec;
    ASSERT_TRUE(writeFileAtomic(target.string(), std::string("a\0b\r\n", 5), ec)) << ec.message();
    EXPECT_EQ(readFile(target), std::string("a\0b\r\n", 5));
    EXPECT_EQ(test::fileMode(target), 0600u);
    EXPECT_EQ(test::fileMode(target.parent_path()), 0700u);
    // No temporary is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
}

TEST(PlatformFiles, AtomicWriteOfNothingLeavesAnEmptyFile) {
    const fs::path target = test::makeTempDir("empty") / "x.json";
    writeFile(target, "old content");
    std::error_code ec;
    ASSERT_TRUE(writeFileAtomic(target.string(), "", ec));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(PlatformFiles, AtomicWriteMakesAReadableTargetPrivate) {
    const fs::path target = test::makeTempDir("mode") / "x.json";
    writeFile(target, "old");
    ::chmod(target.c_str(), 0644);
    std::error_code ec;
    ASSERT_TRUE(writeFileAtomic(target.string(), "new", ec));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(test::fileMode(target), 0600u);
}

TEST(PlatformFiles, AtomicWriteTemporariesAreKnownAndSwept) {
    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        {"settings.json.tmp-a1B2c3", true}, {"x.tmp-000000", true},         {"settings.json.tmp", false},
        {".tmp-a1B2c3", false},             {"settings.json.tmp-a1B2c", false}, {"settings.json.tmp-a1B2c!", false},
        {"settings.json", false},           {"settings.json.tmp-a1B2c3d", false},
    };
    const fs::path dir = test::makeTempDir("sweep");
    for (const Case& c : cases) {
        EXPECT_EQ(isAtomicWriteTemporary(c.name), c.temporary) << c.name;
        writeFile(dir / c.name, "x");
    }
    fs::create_directories(dir / "folder.tmp-abcdef");
    writeFile(dir / "below" / "deeper.tmp-abcdef", "x");
    EXPECT_EQ(removeAtomicWriteTemporaries(dir.string()), 2);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.temporary) << c.name;
    EXPECT_TRUE(fs::is_directory(dir / "folder.tmp-abcdef"));
    EXPECT_TRUE(fs::exists(dir / "below" / "deeper.tmp-abcdef"));
}

TEST(PlatformFiles, OwnFileIsCreatedOrNarrowedWithoutTouchingContent) {
    const fs::path dir = test::makeTempDir("private");
    std::error_code ec;
    UniqueFd made(openOwnFile((dir / "new.db").string(), O_RDWR | O_CREAT, ec));
    ASSERT_TRUE(made) << ec.message();
    EXPECT_EQ(test::fileMode(dir / "new.db"), 0600u);
    EXPECT_EQ(fs::file_size(dir / "new.db"), 0u);
    EXPECT_NE(::fcntl(made.get(), F_GETFD) & FD_CLOEXEC, 0);

    writeFile(dir / "old.db", "kept");
    ::chmod((dir / "old.db").c_str(), 0664);
    bool displaced = true;
    UniqueFd old(openOwnFile((dir / "old.db").string(), O_RDONLY, ec, nullptr, &displaced));
    ASSERT_TRUE(old) << ec.message();
    EXPECT_FALSE(displaced);
    EXPECT_EQ(::fcntl(old.get(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(test::fileMode(dir / "old.db"), 0600u);
    EXPECT_EQ(readOpenFile(old.get(), ec), "kept");

    // Nothing there, or a folder on the way missing: nothing made without O_CREAT, the reason with it.
    EXPECT_EQ(openOwnFile((dir / "absent.db").string(), O_RDONLY, ec), -1);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(fs::exists(dir / "absent.db"));
    EXPECT_EQ(openOwnFile((dir / "missing" / "x.db").string(), O_RDWR | O_CREAT, ec), -1);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

// The user's own file that refuses the access asked for is kept as it is, not replaced: a
// read-only one, opened where its mode holds (root's rights given up in a child process), and an
// immutable one, which refuses root too.
TEST(PlatformFiles, OwnFileThatCannotBeOpenedSoIsKept) {
    std::string notHad;
    {
        SCOPED_TRACE("read-only");
        const fs::path at = test::makeTempDir("read-only") / "cache.db";
        writeFile(at, "the user's data");
        ::chmod(at.c_str(), 0400);
        const std::string path = at.string();
        std::string why;
        const std::optional<int> refused = test::inChildBoundByFileModes(
            [&] {
                const int fd = openOwnFile(path.c_str(), O_RDWR | O_CREAT);
                return fd >= 0 ? (::close(fd), 0) : errno;
            },
            why);
        if (refused) {
            EXPECT_EQ(*refused, EACCES) << std::strerror(*refused);
            EXPECT_EQ(readFile(at), "the user's data");
            EXPECT_EQ(test::fileMode(at), 0400u);
        } else {
            notHad = why;
        }
    }
    {
        SCOPED_TRACE("immutable");
        const fs::path at = test::makeTempDir("immutable") / "cache.db";
        writeFile(at, "the user's data");
        ::chmod(at.c_str(), 0644);
        const test::ImmutableFile immutable(at);
        if (immutable.made()) {
            std::error_code ec;
            EXPECT_EQ(openOwnFile(at.string(), O_RDWR | O_CREAT, ec), -1);
            EXPECT_EQ(ec, std::errc::operation_not_permitted);
            EXPECT_EQ(readFile(at), "the user's data");
            EXPECT_EQ(test::fileMode(at), 0644u);
        } else if (!notHad.empty()) {
            GTEST_SKIP() << notHad << ", and " << immutable.why();
        }
    }
}

TEST(PlatformFiles, AtomicWriteOverAFolderFailsWithoutLeftovers) {
    const fs::path target = test::makeTempDir("dir") / "occupied";
    fs::create_directories(target / "child");
    std::error_code ec;
    EXPECT_FALSE(writeFileAtomic(target.string(), "data", ec));
    EXPECT_TRUE(ec);
    EXPECT_TRUE(fs::is_directory(target / "child"));
    // No temporary is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
}

TEST(PlatformFiles, AtomicWriteFailsWhenTheTemporaryCannotBeOpened) {
    const fs::path parent = test::makeTempDir("blocked") / "file-not-folder";
    writeFile(parent, "x");
    std::error_code ec;
    EXPECT_FALSE(writeFileAtomic((parent / "target").string(), "data", ec));
    EXPECT_EQ(readFile(parent), "x");
}

TEST(PlatformFiles, WriteNewFileNeverReplaces) {
    const fs::path target = test::makeTempDir("new") / "image.png";
    std::error_code ec;
    ASSERT_TRUE(writeNewFile(target.string(), "first", ec));
    EXPECT_EQ(test::fileMode(target), 0600u);
    EXPECT_FALSE(writeNewFile(target.string(), "second", ec));
    EXPECT_EQ(ec, std::errc::file_exists);
    EXPECT_EQ(readFile(target), "first");
}

TEST(PlatformFiles, ReplacingReportsWhetherTheFileIsThere) {
    const fs::path dir = test::makeTempDir("write");
    std::error_code ec;
    EXPECT_TRUE(replaceOwnFile((dir / "a.toml").string(), "text\n", ec)) << ec.message();
    EXPECT_TRUE(test::isPlainPrivateFileWith(dir / "a.toml", "text\n"));
    EXPECT_TRUE(replaceOwnFile((dir / "a.toml").string(), "again\n", ec)) << ec.message();
    EXPECT_EQ(readFile(dir / "a.toml"), "again\n");
    // No folder is made for it.
    EXPECT_FALSE(replaceOwnFile((dir / "no" / "a.toml").string(), "text\n", ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(fs::exists(dir / "no"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";
}

TEST(PlatformFiles, ReadFileTakesRegularFilesOnly) {
    const fs::path dir = test::makeTempDir("read");
    writeFile(dir / "f", std::string(100000, 'z'));
    EXPECT_EQ(platform::readFile((dir / "f").string()), std::string(100000, 'z'));
    EXPECT_FALSE(platform::readFile(dir.string()).has_value());
    EXPECT_FALSE(platform::readFile((dir / "missing").string()).has_value());
}

}  // namespace
}  // namespace zentara::platform

namespace zentara {
namespace {

// A fixed temporary name is made anew: what stood there is never opened, so a link's target
// and a hard link's other name keep their bytes and a FIFO holds nothing up; an empty folder
// goes, and a folder with content stays and is refused.
TEST(PlatformFiles, AFreshFileNeverOpensWhatStoodAtItsName) {
    namespace fs = std::filesystem;
    const fs::path dir = test::makeTempDir("fresh-file");
    const fs::path outside = dir / "outside";
    const fs::path at = dir / "target.tmp";
    struct Case {
        const char* name;
        std::function<void()> plant;
        bool made;
    };
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"an earlier file", [&] { test::writeFile(at, "old"); }, true},
        {"a symbolic link", [&] { fs::create_symlink(outside, at); }, true},
        {"a dangling link", [&] { fs::create_symlink(dir / "nowhere", at); }, true},
        {"a hard link", [&] { fs::create_hard_link(outside, at); }, true},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, true},
        {"an empty folder", [&] { fs::create_directory(at); }, true},
        {"a folder with a file", [&] { test::writeFile(at / "inside", "kept"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(outside, "the user's");
        c.plant();
        std::error_code ec;
        const int fd = platform::createFreshFile(at.string(), 0600, ec);
        EXPECT_EQ(fd >= 0, c.made) << ec.message();
        if (fd >= 0) {
            ASSERT_EQ(::write(fd, "new", 3), 3);
            ::close(fd);
            struct stat st {};
            ASSERT_EQ(::lstat(at.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_nlink, 1u);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            EXPECT_EQ(test::readFile(at), "new");
        } else {
            EXPECT_EQ(ec, std::make_error_code(std::errc::is_a_directory));
            EXPECT_EQ(test::readFile(at / "inside"), "kept");
        }
        EXPECT_EQ(test::readFile(outside), "the user's");
        fs::remove_all(at);
    }
}

}  // namespace
}  // namespace zentara

namespace zentara {
namespace {

namespace fs = std::filesystem;

// A log is appended to only where its own plain file stands; whatever else stands at its name
// loses it and a new private file takes its place, never opened through it.
TEST(PlatformFiles, AppendingNeverWritesThroughWhatStandsAtTheName) {
    const fs::path dir = test::makeTempDir("append");
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const fs::path at = dir / "program.log";
        const test::PlantedName planted(kind.kind, at, dir / "outside");
        std::error_code ec;
        std::string kept;
        const int fd = platform::openFileForAppend(at.string(), ec, &kept);
        ASSERT_GE(fd, 0) << ec.message();
        EXPECT_TRUE(platform::writeAll(fd, "a new line\n"));
        ::close(fd);
        EXPECT_TRUE(planted.leftAlone());
        EXPECT_TRUE(planted.replacedWith("a new line\n"));
        EXPECT_EQ(test::readFile(at), "a new line\n");
        EXPECT_EQ(kept.empty(), kind.kind != test::Planted::FolderWithFile) << kept;
        if (!kept.empty()) {
            EXPECT_EQ(fs::path(kept).parent_path(), dir);
            EXPECT_EQ(fs::path(kept).filename().string().rfind("program.log.kept-", 0), 0u) << kept;
            EXPECT_TRUE(fs::is_regular_file(fs::path(kept) / "inside"));
        }
    }
}

TEST(PlatformFiles, AppendingKeepsTheLogsOwnFileAndMakesItPrivate) {
    const fs::path dir = test::makeTempDir("append-own");
    const fs::path at = dir / "program.log";
    test::writeFile(at, "older lines\n");
    ::chmod(at.c_str(), 0644);
    const struct stat before = [&] {
        struct stat st {};
        ::lstat(at.c_str(), &st);
        return st;
    }();
    std::error_code ec;
    const int fd = platform::openFileForAppend(at.string(), ec);
    ASSERT_GE(fd, 0) << ec.message();
    EXPECT_TRUE(platform::writeAll(fd, "newer line\n"));
    EXPECT_EQ(::fcntl(fd, F_GETFL) & (O_APPEND | O_NONBLOCK), O_APPEND);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
    struct stat after {};
    ASSERT_EQ(::lstat(at.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(test::readFile(at), "older lines\nnewer line\n");

    // Nothing there yet: made private; a folder on the way missing: the reason.
    ASSERT_GE(platform::openFileForAppend((dir / "fresh.log").string(), ec), 0);
    EXPECT_TRUE(test::isPlainPrivateFileWith(dir / "fresh.log", ""));
    EXPECT_EQ(platform::openFileForAppend((dir / "missing" / "x.log").string(), ec), -1);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

// Another user's file at the name is not the log's own, even with one name only.
TEST(PlatformFiles, AppendingReplacesAnotherUsersFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const fs::path dir = test::makeTempDir("append-other");
    const fs::path at = dir / "program.log";
    test::writeFile(at, "another user's lines\n");
    if (::chown(at.c_str(), 65534, 65534) != 0) {
        const int error = errno;
        // Root of a user namespace that maps no other user: the kernel answers EINVAL. Any other
        // answer (EPERM without CAP_CHOWN, say) is a fault of the test's set-up, not a reason.
        if (error == EINVAL) GTEST_SKIP() << "no other user to give the file to: " << std::strerror(error);
        FAIL() << "chown to another user failed: " << std::strerror(error) << " (errno " << error << ")";
    }
    // The other user's bytes, seen through a descriptor once the name is gone.
    const int held = ::open(at.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    std::error_code ec;
    const int fd = platform::openFileForAppend(at.string(), ec);
    ASSERT_GE(fd, 0) << ec.message();
    EXPECT_TRUE(platform::writeAll(fd, "a new line\n"));
    ::close(fd);
    EXPECT_TRUE(test::isPlainPrivateFileWith(at, "a new line\n"));
    char bytes[64] = {};
    EXPECT_EQ(::pread(held, bytes, sizeof bytes - 1, 0), 21);
    EXPECT_STREQ(bytes, "another user's lines\n");
    ::close(held);
}

// The form the crash handler calls, which allocates nothing, says where a folder went.
TEST(PlatformFiles, AppendingWithoutAllocatingNamesTheFolderMovedAside) {
    const fs::path dir = test::makeTempDir("append-kept");
    const fs::path at = dir / "crash.log";
    test::writeFile(at / "inside", "kept");
    // The names of this second and of the next two minutes are taken already: a counter follows.
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now; t < now + 120; ++t) {
        test::writeFile(dir / ("crash.log.kept-" + std::to_string(t)), "an older file of that name");
    }
    char kept[4200];
    const int fd = platform::openFileForAppend(at.c_str(), kept, sizeof kept);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ::close(fd);
    const std::string name = fs::path(kept).filename().string();
    EXPECT_EQ(fs::path(kept).parent_path(), dir);
    EXPECT_EQ(name.rfind("crash.log.kept-", 0), 0u) << kept;
    EXPECT_EQ(name.substr(name.size() - 2), ".1") << kept;
    EXPECT_EQ(test::readFile(fs::path(kept) / "inside"), "kept");
    for (std::time_t t = now; t < now + 120; ++t) {
        EXPECT_EQ(test::readFile(dir / ("crash.log.kept-" + std::to_string(t))), "an older file of that name");
    }
    EXPECT_TRUE(test::isPlainPrivateFileWith(at, ""));
}

// The window layout is read only from its own plain file; what stands there otherwise is
// read as no layout, and a FIFO holds nothing up.
TEST(PlatformFiles, OwnFileReadsOnlyAPlainFileOfItsOwn) {
    const fs::path dir = test::makeTempDir("read-own");
    const fs::path at = dir / "layout.ini";
    test::writeFile(at, "[Window][Own]\n");
    EXPECT_EQ(platform::readOwnFile(at.string()), "[Window][Own]\n");
    fs::remove(at);
    EXPECT_EQ(platform::readOwnFile(at.string()), std::nullopt);
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const test::PlantedName planted(kind.kind, at, dir / "outside");
        EXPECT_EQ(platform::readOwnFile(at.string()), std::nullopt);
        EXPECT_TRUE(planted.leftAlone());
        fs::remove_all(at);
    }
}

// The one reader tells nothing, the program's own file and anything else apart, and reads or
// opens nothing but its own; what else stands there stays as it was.
TEST(PlatformFiles, OwnFileReaderTellsWhatStandsAtTheName) {
    const fs::path dir = test::makeTempDir("read-own-reason");
    const fs::path at = dir / "lite-seed-backup.txt";
    std::error_code ec;
    EXPECT_EQ(platform::readOwnFile(at.string(), ec), std::nullopt);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    EXPECT_EQ(platform::readOwnFile((dir / "missing" / "below").string(), ec), std::nullopt);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    for (const std::string& text : {std::string(), std::string("one line\n"), std::string(200000, 's')}) {
        test::writeFile(at, text);
        EXPECT_EQ(platform::readOwnFile(at.string(), ec), text);
        EXPECT_FALSE(ec) << ec.message();
    }
    fs::remove(at);
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const test::PlantedName planted(kind.kind, at, dir / "outside");
        EXPECT_EQ(platform::readOwnFile(at.string(), ec), std::nullopt);
        EXPECT_EQ(ec, std::errc::operation_not_permitted) << ec.message();
        EXPECT_TRUE(fs::exists(fs::symlink_status(at))) << "left where it stands";
        EXPECT_TRUE(planted.leftAlone());
        fs::remove_all(at);
    }
}

// The one writer never opens what stands at the name: the new file takes the name from it, and
// what it led to keeps its bytes, mode and other names; a folder goes aside whole.
TEST(PlatformFiles, ReplacingNeverOpensWhatStandsAtTheName) {
    const fs::path dir = test::makeTempDir("replace-own");
    const fs::path at = dir / "theme.toml";
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const test::PlantedName planted(kind.kind, at, dir.parent_path() / "replace-own-outside");
        std::error_code ec;
        std::string kept;
        EXPECT_TRUE(platform::replaceOwnFile(at.string(), "own bytes\n", ec, &kept)) << ec.message();
        EXPECT_TRUE(planted.replacedWith("own bytes\n"));
        EXPECT_TRUE(planted.leftAlone());
        EXPECT_EQ(kept.empty(), kind.kind != test::Planted::FolderWithFile) << kept;
        fs::remove_all(at);
        if (!kept.empty()) fs::remove_all(kept);
    }
    platform::takeFoldersMovedAside();
}

// Another process puts a second name of an outside file at the name again and again (link, then
// rename over the name) while the program writes it whole, appends to it and reads it: the
// outside file is never emptied, written or read, and keeps its mode.
TEST(PlatformFiles, ARenameOntoTheNameNeverLetsAWriteReachAnOutsideFile) {
    const fs::path dir = test::makeTempDir("rename-race");
    const fs::path outside = dir / "outside.txt";
    const fs::path second = dir / "second-name";
    const fs::path at = dir / "settings.json";
    const std::string bytes = "the user's own file, which the program may never change\n";
    test::writeFile(outside, bytes);
    ASSERT_EQ(::chmod(outside.c_str(), 0644), 0);

    std::atomic<bool> stop{false};
    std::atomic<long> renames{0};
    std::thread planter([&] {
        while (!stop.load()) {
            ::link(outside.c_str(), second.c_str());
            if (::rename(second.c_str(), at.c_str()) == 0) ++renames;
        }
    });
    long writes = 0;
    long appends = 0;
    long changed = 0;
    long readOutside = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
        std::error_code ec;
        if (platform::replaceOwnFile(at.string(), "own bytes\n", ec)) ++writes;
        if (platform::writeFileAtomic(at.string(), "own bytes\n", ec)) ++writes;
        platform::UniqueFd fd(platform::openFileForAppend(at.string(), ec));
        if (fd && platform::writeAll(fd.get(), "a log line\n")) ++appends;
        fd.reset();
        if (platform::readOwnFile(at.string()) == bytes) ++readOutside;
        struct stat st {};
        if (::stat(outside.c_str(), &st) != 0 || st.st_size != static_cast<off_t>(bytes.size()) ||
            (st.st_mode & 07777) != 0644) {
            ++changed;
        }
    }
    stop = true;
    planter.join();
    EXPECT_GT(renames.load(), 0);
    EXPECT_GT(writes, 0);
    EXPECT_GT(appends, 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(readOutside, 0);
    EXPECT_EQ(test::readFile(outside), bytes);
    EXPECT_EQ(test::fileMode(outside) & 07777, 0644u);
}

// Truncating at the open would empty what a rename put at the name before any check.
TEST(PlatformFiles, OwnFileRefusesToTruncateAtTheOpen) {
    const fs::path dir = test::makeTempDir("open-trunc");
    const fs::path at = dir / "store.json";
    test::writeFile(at, "kept");
    std::error_code ec;
    EXPECT_EQ(platform::openOwnFile(at.string(), O_WRONLY | O_TRUNC, ec), -1);
    EXPECT_EQ(ec, std::errc::invalid_argument);
    EXPECT_EQ(test::readFile(at), "kept");
}

// Opened to be read (a store) or written (a database), what stands at the name in place of
// the file of its own loses the name and is neither opened nor changed; read, there is then
// nothing to open.
TEST(PlatformFiles, OwnFileOpensNothingThatStandsAtTheNameInItsPlace) {
    const fs::path dir = test::makeTempDir("open-own");
    for (const int flags : {O_RDONLY, O_RDWR | O_CREAT}) {
        for (const test::PlantedKind& kind : test::plantedKinds()) {
            SCOPED_TRACE(std::string(kind.what) + (flags & O_CREAT ? ", created" : ", read"));
            const fs::path at = dir / "store.json";
            const test::PlantedName planted(kind.kind, at, dir / "outside");
            std::error_code ec;
            std::string kept;
            bool displaced = false;
            platform::UniqueFd fd(platform::openOwnFile(at.string(), flags, ec, &kept, &displaced));
            EXPECT_TRUE(displaced);
            if (flags & O_CREAT) {
                ASSERT_TRUE(fd) << ec.message();
                EXPECT_TRUE(platform::writeAll(fd.get(), "own bytes"));
                EXPECT_TRUE(planted.replacedWith("own bytes"));
            } else {
                EXPECT_FALSE(fd);
                EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
                EXPECT_FALSE(fs::exists(fs::symlink_status(at)));
            }
            EXPECT_TRUE(planted.leftAlone());
            EXPECT_EQ(kept.empty(), kind.kind != test::Planted::FolderWithFile) << kept;
            fs::remove_all(at);
        }
    }
}

// Only the file that was opened is moved and made private; a name put in its place meanwhile
// loses the name it was moved to, and the file it leads to keeps its mode and its links.
TEST(PlatformFiles, RenamingMovesOnlyTheFileThatWasOpened) {
    const fs::path dir = test::makeTempDir("rename-own");
    const fs::path at = dir / "store.json";
    test::writeFile(at, "damaged");
    ::chmod(at.c_str(), 0644);
    std::error_code ec;
    platform::UniqueFd fd(platform::openOwnFile(at.string(), O_RDONLY, ec));
    ASSERT_TRUE(fd) << ec.message();
    ::fchmod(fd.get(), 0644);
    ASSERT_TRUE(platform::renameOwnFile(fd.get(), at.string(), (dir / "kept").string(), ec)) << ec.message();
    EXPECT_EQ(test::readFile(dir / "kept"), "damaged");
    EXPECT_EQ(test::fileMode(dir / "kept"), 0600u);
    EXPECT_FALSE(fs::exists(at));

    test::writeFile(at, "damaged again");
    EXPECT_FALSE(platform::renameOwnFile(fd.get(), at.string(), (dir / "kept").string(), ec));
    EXPECT_EQ(ec, std::errc::file_exists);
    EXPECT_EQ(test::readFile(dir / "kept"), "damaged");

    platform::UniqueFd second(platform::openOwnFile(at.string(), O_RDONLY, ec));
    ASSERT_TRUE(second);
    fs::remove(at);
    const test::PlantedName planted(test::Planted::HardLink, at, dir / "outside");
    EXPECT_FALSE(platform::renameOwnFile(second.get(), at.string(), (dir / "kept-2").string(), ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(fs::exists(dir / "kept-2"));
    EXPECT_TRUE(planted.leftAlone());
}

TEST(PlatformFiles, MovingAFolderAsideLeavesEverythingElse) {
    const fs::path dir = test::makeTempDir("folder-aside");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
        bool folderLeft;  // something stays at the name
        bool kept;        // a folder was moved aside
    };
    const Case cases[] = {
        {"nothing", [](const fs::path&) {}, false, false},
        {"a file", [](const fs::path& at) { test::writeFile(at, "x"); }, true, false},
        {"a symbolic link to a folder", [&](const fs::path& at) { fs::create_symlink(dir, at); }, true, false},
        {"an empty folder", [](const fs::path& at) { fs::create_directory(at); }, false, false},
        {"a folder with a file", [](const fs::path& at) { test::writeFile(at / "inside", "kept"); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path at = dir / "layout.ini";
        c.plant(at);
        std::error_code ec;
        std::string kept;
        EXPECT_TRUE(platform::moveFolderAside(at.string(), ec, &kept)) << ec.message();
        EXPECT_EQ(fs::exists(fs::symlink_status(at)), c.folderLeft);
        EXPECT_EQ(!kept.empty(), c.kept) << kept;
        if (c.kept) {
            EXPECT_EQ(test::readFile(fs::path(kept) / "inside"), "kept");
        }
        fs::remove(at);
    }
}

}  // namespace
}  // namespace zentara
