/*
 * Drives the file helpers on real temporary folders and checks their results, the permissions they
 * set and the exact wording of errors and log lines. For openUrl and openFolder a small script
 * takes the place of the desktop's opener: the tests put it first on PATH, make the call and then
 * read the file in which the script noted its argument. PATH belongs to the whole process, so each
 * test that opens something sets its own before the call.
 */
#include "util/file_ops.h"

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_env.h"
#include "support/log_capture.h"

namespace zentara::util {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// A stand-in for xdg-open on PATH that records its argument.
fs::path installFakeOpener() {
    const fs::path bin = test::makeTempDir("bin");
    const fs::path record = bin / "opened.txt";
    // "$1" is quoted in the script, so an argument with spaces, & or $ is noted unchanged as one
    // line. The script appends, so a second call would show as a second line.
    writeFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + record.string() + "\"\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // The script's folder comes first and hides an installed xdg-open. The setting stays in force
    // after the test that made it.
    setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    return record;
}

// The opener runs as a separate process and may write after the call under test has returned,
// hence the wait. If nothing arrives, the result is an empty string and the caller's comparison
// fails.
std::string waitForFile(const fs::path& path) {
    test::waitFor([&] { return !readFile(path).empty(); });
    return readFile(path);
}

TEST(FileOps, WriteFileAtomicCreatesMissingParents) {
    const fs::path target = test::makeTempDir("atomic") / "a" / "b" / "settings.json";
    ASSERT_TRUE(writeFileAtomic(target.string(), "{}"));
    EXPECT_EQ(readFile(target), "{}");
    EXPECT_EQ(test::fileMode(target), 0600u);
    // The created parents are private as well, not only the file.
    EXPECT_EQ(test::fileMode(target.parent_path()), 0700u);
    // No temporary is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
}

TEST(FileOps, WriteFileAtomicWithEmptyContentLeavesAnEmptyFile) {
    const fs::path target = test::makeTempDir("empty") / "wallets.json";
    // Earlier content makes the difference visible between writing nothing and replacing the file
    // with an empty one.
    writeFile(target, "previous");
    ASSERT_TRUE(writeFileAtomic(target.string(), ""));
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(FileOps, WriteFileAtomicLeavesOnlyTheTarget) {
    const fs::path dir = test::makeTempDir("leftover");
    const fs::path target = dir / "addressbook.json";
    writeFile(target, "old");
    ASSERT_TRUE(writeFileAtomic(target.string(), "new"));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(test::fileMode(target), 0600u);
    // Counts all entries of the folder: a temporary left behind would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A regular file stands where a parent folder is needed. The reason is the system's message alone,
// without the path; a caller that wants the path has to add it.
TEST(FileOps, WriteFileAtomicGivesTheReason) {
    const fs::path dir = test::makeTempDir("reason");
    writeFile(dir / "file", "x");
    std::string error;
    EXPECT_FALSE(writeFileAtomic((dir / "file" / "settings.json").string(), "{}", &error));
    EXPECT_EQ(error, "Not a directory");
}

// A folder with content cannot be replaced by a file. The write has to fail, keep the folder and
// still clear away its temporary.
TEST(FileOps, WriteFileAtomicOverAFolderFailsAndLeavesNoTemporary) {
    const fs::path target = test::makeTempDir("folder") / "settings.json";
    fs::create_directories(target / "inside");
    EXPECT_FALSE(writeFileAtomic(target.string(), "{}"));
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    // No temporary is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
}

TEST(FileOps, EnsureDirectory) {
    const fs::path base = test::makeTempDir("ensure");
    writeFile(base / "file", "x");
    struct Case {
        std::string path;
        bool ok;
        std::string error;
    };
    const std::string filePath = (base / "file").string();
    const Case cases[] = {
        {"", false, "Cannot create directory: empty path."},
        {base.string(), true, ""},
        {(base / "new" / "nested").string(), true, ""},
        {filePath, false, "Cannot create " + filePath + ": File exists. Check permissions / free space."},
        {filePath + "/below", false,
         "Cannot create " + filePath + "/below: Not a directory. Check permissions / free space."},
    };
    for (const Case& c : cases) {
        // The marker shows that success leaves the error text as it was, so callers must go by the
        // return value and not by an empty text.
        std::string error = "untouched";
        EXPECT_EQ(ensureDirectory(c.path, &error), c.ok) << c.path;
        EXPECT_EQ(error, c.ok ? "untouched" : c.error) << c.path;
        // Leaving out the error pointer must give the same result. For "new/nested" this second
        // call also finds the folder already made, which counts as success.
        EXPECT_EQ(ensureDirectory(c.path), c.ok) << c.path;
    }
    EXPECT_EQ(test::fileMode(base / "new" / "nested"), 0700u);
}

TEST(FileOps, EnsureDirectoryLogsTheSystemMessage) {
    const fs::path file = test::makeTempDir("ensurelog") / "file";
    writeFile(file, "x");
    test::LogCapture log;
    EXPECT_FALSE(ensureDirectory(file.string()));
    // The log carries the path and the system's message, without the advice about permissions and
    // space that the error text has.
    EXPECT_EQ(log.messages(), std::vector<std::string>{"[ERROR] ensureDirectory failed for " + file.string() +
                                                       ": File exists\n"});
    log.clear();
    // An empty path is refused without a log line; only the error text tells of it.
    EXPECT_FALSE(ensureDirectory(""));
    EXPECT_TRUE(log.messages().empty());
}

TEST(FileOps, DeleteFile) {
    const fs::path base = test::makeTempDir("delete");
    writeFile(base / "present", "x");
    fs::create_directories(base / "folder");
    struct Case {
        fs::path path;
        bool result;
    };
    // What counts is that no file is left at the path, so an absent file in an existing folder is
    // a success. A path whose folder is missing is a failure, and so is a folder, which stays in
    // place.
    const Case cases[] = {
        {base / "present", true},
        {base / "absent", true},
        {base / "no-such-folder" / "absent", false},
        {base / "folder", false},
    };
    for (const Case& c : cases) EXPECT_EQ(deleteFile(c.path.string()), c.result) << c.path;
    EXPECT_FALSE(fs::exists(base / "present"));
    EXPECT_TRUE(fs::is_directory(base / "folder"));
}

TEST(FileOps, GetFileSize) {
    const fs::path base = test::makeTempDir("size");
    writeFile(base / "empty", "");
    writeFile(base / "five", "12345");
    // A missing file gives 0, the same as an empty one, so the size alone cannot tell them apart.
    EXPECT_EQ(getFileSize((base / "missing").string()), 0u);
    EXPECT_EQ(getFileSize((base / "empty").string()), 0u);
    EXPECT_EQ(getFileSize((base / "five").string()), 5u);

    // A sparse file beyond 4 GiB costs no disk space.
    const std::uint64_t big = 5ull * 1024 * 1024 * 1024 + 3;
    const int fd = ::open((base / "big").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // Sets the length without writing data. 5 GiB + 3 is 5368709123, which cut to 32 bits would be
    // 1073741827, so a size held in too narrow a type shows up here.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(big)), 0);
    ::close(fd);
    EXPECT_EQ(getFileSize((base / "big").string()), big);
}

TEST(FileOps, OpenUrlRefusesSchemesOtherThanHttp) {
    const fs::path record = installFakeOpener();
    test::LogCapture log;
    // Near misses are included: a single slash, the bare word "http", and a leading "-" that an
    // opener could take for an option.
    const char* refused[] = {"ftp://example.org", "http:/example.org", "example.org", "file:///etc/passwd",
                             "mailto:a@example.org", "javascript:alert(1)", "http", "-https://x"};
    for (const char* url : refused) {
        log.clear();
        EXPECT_FALSE(openUrl(url)) << url;
        EXPECT_EQ(log.messages(),
                  std::vector<std::string>{std::string("Refusing to open URL with unsupported scheme: ") + url + "\n"});
    }
    log.clear();
    EXPECT_FALSE(openUrl(""));
    EXPECT_TRUE(log.messages().empty());
    // An opener started by mistake would run beside the test, so it gets time to write before the
    // record is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(readFile(record), "") << "nothing may reach the desktop";
}

TEST(FileOps, OpenUrlAcceptsHttpInAnyLetterCase) {
    const fs::path record = installFakeOpener();
    // The scheme is matched without regard to case but passed on as typed. The & and $x arrive
    // unchanged, which they would not if a shell had read the address.
    ASSERT_TRUE(openUrl("HTTPS://Example.org/Path?q=1&r=$x"));
    EXPECT_EQ(waitForFile(record), "HTTPS://Example.org/Path?q=1&r=$x\n");
}

TEST(FileOps, OpenUrlFailsWhenNoOpenerIsInstalled) {
    // The new folder holds no opener and is the whole PATH, so the failure to start one has to
    // reach the caller.
    setenv("PATH", test::makeTempDir("nobin").c_str(), 1);
    EXPECT_FALSE(openUrl("https://example.org"));
}

TEST(FileOps, OpenFolderCreatesTheFolderFirst) {
    const fs::path record = installFakeOpener();
    const fs::path folder = test::makeTempDir("open") / "exports" / "2025";
    ASSERT_TRUE(openFolder(folder.string(), true));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(waitForFile(record), folder.string() + "\n");
}

TEST(FileOps, OpenFolderReportsAFolderThatCannotBeMade) {
    installFakeOpener();
    const fs::path file = test::makeTempDir("openfail") / "file";
    writeFile(file, "x");
    test::LogCapture log;
    EXPECT_FALSE(openFolder((file / "sub").string(), true));
    // Exactly one line is expected, with its own wording rather than that of ensureDirectory.
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"Failed to create folder " + (file / "sub").string() + ": Not a directory\n"});
    EXPECT_FALSE(openFolder("", true));
}

}  // namespace
}  // namespace zentara::util
