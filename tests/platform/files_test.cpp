#include "platform/files.h"

#include <filesystem>
#include <functional>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

TEST(PlatformFiles, MakePrivateFileCreatesOrNarrowsWithoutTouchingContent) {
    const fs::path dir = test::makeTempDir("private");
    std::error_code ec;
    ASSERT_TRUE(makePrivateFile((dir / "new.log").string(), ec)) << ec.message();
    EXPECT_EQ(test::fileMode(dir / "new.log"), 0600u);
    EXPECT_EQ(fs::file_size(dir / "new.log"), 0u);
    writeFile(dir / "old.log", "kept");
    ::chmod((dir / "old.log").c_str(), 0664);
    ASSERT_TRUE(makePrivateFile((dir / "old.log").string(), ec));
    EXPECT_EQ(test::fileMode(dir / "old.log"), 0600u);
    EXPECT_EQ(readFile(dir / "old.log"), "kept");
    EXPECT_FALSE(makePrivateFile((dir / "missing" / "x.log").string(), ec));
    EXPECT_TRUE(ec);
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

TEST(PlatformFiles, WriteFileReportsOpenAndWrite) {
    const fs::path dir = test::makeTempDir("write");
    const WriteOutcome ok = platform::writeFile((dir / "a.toml").string(), "text\n");
    EXPECT_TRUE(ok.opened);
    EXPECT_TRUE(ok.written);
    EXPECT_EQ(readFile(dir / "a.toml"), "text\n");
    const WriteOutcome missing = platform::writeFile((dir / "no" / "a.toml").string(), "text\n");
    EXPECT_FALSE(missing.opened);
    EXPECT_FALSE(missing.written);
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
