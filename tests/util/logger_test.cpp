#include "util/logger.h"

#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/planted_names.h"
#include "support/test_env.h"

namespace zentara::util {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

class LoggerTest : public ::testing::Test {
protected:
    void TearDown() override { Logger::instance().setCallback({}); }
    fs::path dir_ = test::makeTempDir("logger");
    std::string path_ = (dir_ / "zentara-debug.log").string();
};

TEST_F(LoggerTest, OneLinePerEntryWithTimestampAndSeparator) {
    ASSERT_TRUE(Logger::instance().init(path_));
    Logger::instance().log("hello %d\n", 42);
    Logger::instance().log("no line end");
    Logger::instance().log("two lines\n\n");
    const std::string text = readFile(path_);
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \| )";
    EXPECT_TRUE(std::regex_search(text, std::regex("^=== Logger initialized ===\n" + stamp + "hello 42\n" + stamp +
                                                   "no line end\n" + stamp + "two lines\n\n$")))
        << text;
}

TEST_F(LoggerTest, TheLogIsPrivate) {
    writeFile(path_, "older entries\n");
    fs::permissions(path_, fs::perms(0644));
    ASSERT_TRUE(Logger::instance().init(path_));
    EXPECT_EQ(test::fileMode(path_), 0600u);
    const std::string fresh = (dir_ / "fresh.log").string();
    ASSERT_TRUE(Logger::instance().init(fresh));
    EXPECT_EQ(test::fileMode(fresh), 0600u);
    EXPECT_EQ(readFile(path_).rfind("older entries\n", 0), 0u);
}

TEST_F(LoggerTest, RotatesOnlyAboveTenMebibytes) {
    struct Case {
        std::uintmax_t size;
        bool rotated;
    };
    for (const Case c : {Case{10485761, true}, Case{10485760, false}}) {
        const fs::path dir = test::makeTempDir("rotate");
        const std::string path = (dir / "zentara-debug.log").string();
        writeFile(path, std::string(c.size, 'x'));
        writeFile(path + ".1", "older generation");
        ASSERT_TRUE(Logger::instance().init(path));
        if (c.rotated) {
            EXPECT_EQ(fs::file_size(path + ".1"), c.size);
            EXPECT_EQ(readFile(path), "=== Logger initialized ===\n");
        } else {
            EXPECT_EQ(readFile(path + ".1"), "older generation");
            EXPECT_EQ(fs::file_size(path), c.size + std::string("=== Logger initialized ===\n").size());
        }
    }
}

TEST_F(LoggerTest, FailedRotationKeepsTheLog) {
    writeFile(path_, std::string(10485761, 'x'));
    fs::create_directories(path_ + ".1/blocker");  // a non-empty folder cannot be replaced by a rename
    ASSERT_TRUE(Logger::instance().init(path_));
    Logger::instance().log("after\n");
    EXPECT_GT(fs::file_size(path_), 10485761u);
}

// A link, a FIFO or a folder planted at the log's name never receives the log's lines: the
// name gets a new private file of its own.
TEST_F(LoggerTest, NeverWritesThroughWhatStandsAtItsName) {
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const test::PlantedName planted(kind.kind, path_, dir_ / "outside");
        ASSERT_TRUE(Logger::instance().init(path_));
        Logger::instance().log("Server https://lightd.example:443 at height 1200\n");
        EXPECT_TRUE(planted.leftAlone());
        EXPECT_TRUE(planted.replacedWith("=== Logger initialized ===\n"));
        EXPECT_TRUE(planted.replacedWith(" | Server https://lightd.example:443 at height 1200\n"));
        if (kind.kind == test::Planted::FolderWithFile) {
            EXPECT_TRUE(planted.replacedWith("Kept the folder that stood at "));
        }
    }
}

// The older generation's name is replaced by the rename, never opened; a log whose name is a
// link to a large file outside is not rotated, and the file outside keeps its bytes and mode.
TEST_F(LoggerTest, RotationNeverWritesThroughWhatStandsAtEitherName) {
    const std::string large(10485761, 'x');
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const fs::path dir = test::makeTempDir("rotate-planted");
        const std::string path = (dir / "zentara-debug.log").string();
        writeFile(path, large);
        const test::PlantedName planted(kind.kind, path + ".1", dir / "outside");
        ASSERT_TRUE(Logger::instance().init(path));
        Logger::instance().log("after the rotation\n");
        EXPECT_TRUE(planted.leftAlone());
        const bool folder = kind.kind == test::Planted::EmptyFolder || kind.kind == test::Planted::FolderWithFile;
        if (folder) {
            // A folder there keeps the rotation from happening, as before.
            EXPECT_GT(fs::file_size(path), large.size());
        } else {
            EXPECT_TRUE(planted.replacedWith(large));
            EXPECT_EQ(fs::file_size(path + ".1"), large.size());
            EXPECT_TRUE(test::isPlainPrivateFileWith(path, " | after the rotation\n"));
        }
    }
    const fs::path dir = test::makeTempDir("rotate-link");
    const fs::path outside = dir / "outside" / "large.txt";
    writeFile(outside, large);
    fs::permissions(outside, fs::perms(0644));
    const std::string path = (dir / "zentara-debug.log").string();
    fs::create_symlink(outside, path);
    ASSERT_TRUE(Logger::instance().init(path));
    EXPECT_EQ(test::fileMode(outside), 0644u);
    EXPECT_EQ(fs::file_size(outside), large.size());
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".1")));
    EXPECT_TRUE(test::isPlainPrivateFileWith(path, "=== Logger initialized ===\n"));
}

TEST_F(LoggerTest, LongMessageIsCutAt4095Bytes) {
    ASSERT_TRUE(Logger::instance().init(path_));
    std::string received;
    Logger::instance().setCallback([&](const std::string& m) { received = m; });
    Logger::instance().log("%s", std::string(5000, 'a').c_str());
    EXPECT_EQ(received, std::string(4095, 'a'));
    EXPECT_NE(readFile(path_).find(" | " + std::string(4095, 'a') + "\n"), std::string::npos);
}

TEST_F(LoggerTest, CallbackGetsBareMessageAndMayLog) {
    std::vector<std::string> received;
    Logger::instance().setCallback([&](const std::string& m) {
        received.push_back(m);
        Logger::instance().log("[console] echoed\n");  // must neither deadlock nor recurse
    });
    Logger::instance().log("Initialization complete\n");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], "Initialization complete\n");
}

TEST_F(LoggerTest, ConcurrentLinesNeverMix) {
    ASSERT_TRUE(Logger::instance().init(path_));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) Logger::instance().log("thread-%d-line-%03d-%s", t, i, "payload");
        });
    }
    for (auto& th : threads) th.join();
    const std::string text = readFile(path_);
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \| thread-\d-line-\d{3}-payload)");
    std::size_t count = 0, pos = text.find('\n') + 1;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        EXPECT_TRUE(std::regex_match(text.substr(pos, end - pos), line));
        pos = end + 1;
        ++count;
    }
    EXPECT_EQ(count, 800u);
}

}  // namespace
}  // namespace zentara::util

namespace zentara::util {
namespace {

TEST(LoggerCallback, AnInstalledReaderIsNotDisplaced) {
    std::vector<std::string> first;
    std::vector<std::string> second;
    Logger::instance().setCallback([&](const std::string& m) { first.push_back(m); });
    EXPECT_EQ(Logger::instance().setCallbackIfUnset([&](const std::string& m) { second.push_back(m); }), 0u);
    Logger::instance().write("one");
    Logger::instance().setCallback({});
    const std::uint64_t token = Logger::instance().setCallbackIfUnset([&](const std::string& m) { second.push_back(m); });
    EXPECT_NE(token, 0u);
    Logger::instance().write("two");
    // A reader that replaced it is not removed with the stale token.
    Logger::instance().setCallback([&](const std::string& m) { first.push_back(m); });
    Logger::instance().clearCallback(token);
    Logger::instance().write("three");
    Logger::instance().setCallback({});
    EXPECT_EQ(first, (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(second, std::vector<std::string>{"two"});
}

}  // namespace
}  // namespace zentara::util
