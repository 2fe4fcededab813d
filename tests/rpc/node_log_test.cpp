/*
 * Checks reading the end of the node's debug.log and judging from it whether a witness rebuild is
 * under way. The tail tests write a log and compare the returned lines, while the rebuild rule is
 * mostly tested on lines passed in directly, with one pass through the file. The fixture clears
 * the data folder first, so no log of an earlier test is read.
 */
#include "rpc/node_log.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "support/test_env.h"
#include "util/paths.h"

namespace zentara::rpc {
namespace {

namespace fs = std::filesystem;
using test::writeFile;

// Formats local time as the log lines carry it. The text is 19 characters for a four-digit year,
// well within the buffer.
std::string stamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

class NodeLogTest : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all(util::getDaemonDataDir()); }
    // Joined without a separator, so this relies on the folder name ending in a slash.
    void writeLog(const std::string& content) { writeFile(util::getDaemonDataDir() + "debug.log", content); }
};

TEST_F(NodeLogTest, MissingOrEmptyLogGivesNothing) {
    EXPECT_TRUE(readDaemonLogTail(10).empty());
    EXPECT_FALSE(witnessRebuildInProgress());
    writeLog("");
    EXPECT_TRUE(readDaemonLogTail(10).empty());
    EXPECT_FALSE(witnessRebuildInProgress());
}

// Blank lines are dropped before counting, and a last line without a line end counts: the last
// three here are "two", "three" and "four". Zero or a negative count gives nothing.
TEST_F(NodeLogTest, KeepsTheLastLinesOldestFirst) {
    writeLog("one\ntwo\n\nthree\nfour");
    EXPECT_EQ(readDaemonLogTail(3), (std::vector<std::string>{"two", "three", "four"}));
    EXPECT_EQ(readDaemonLogTail(10), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_TRUE(readDaemonLogTail(0).empty());
    EXPECT_TRUE(readDaemonLogTail(-1).empty());
}

TEST_F(NodeLogTest, CrLfGivesTheSameLines) {
    writeLog("one\r\ntwo\r\n");
    EXPECT_EQ(readDaemonLogTail(10), (std::vector<std::string>{"one", "two"}));
}

struct TailCase {
    const char* name;
    std::size_t size;
    bool firstLineKept;
};

// At 16384 bytes the whole file fits and "first" is returned. One byte more and reading starts
// after the "f", so that line can no longer come out whole.
TEST_F(NodeLogTest, OnlyTheLast16384BytesAreRead) {
    const TailCase cases[] = {
        {"exactly 16384 bytes", 16384, true},
        {"16385 bytes", 16385, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "first" line, then filler lines of 99 characters, then the remainder.
        std::string content = "first\n";
        while (content.size() + 100 <= c.size) content += std::string(99, 'x') + "\n";
        // Fills up to the exact size: 6 + 163 * 100 = 16306 bytes are there, so 77 or 78 letters
        // and a line end follow.
        content += std::string(c.size - content.size() - 1, 'y') + "\n";
        ASSERT_EQ(content.size(), c.size);
        writeLog(content);
        const auto lines = readDaemonLogTail(100000);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front() == "first", c.firstLineKept);
        EXPECT_EQ(lines.back(), std::string(lines.back().size(), 'y'));
    }
}

struct RebuildCase {
    const char* name;
    std::vector<std::string> lines;
    bool rebuilding;
};

// The newest timed marker must be a start marker, and the newest timed line must not be much
// later: 15 seconds still counts, 20 does not. Within one second the order of the lines decides.
TEST_F(NodeLogTest, WitnessRebuildRule) {
    // An hour back, yet a lone start marker still counts: lines are compared with each other, not
    // with the clock.
    const std::time_t t = std::time(nullptr) - 3600;
    const RebuildCase cases[] = {
        {"start marker is the newest line", {stamp(t - 5) + " UpdateTip", stamp(t) + " Reading blocks for witness rebuild"}, true},
        {"later line 20 s after", {stamp(t) + " Setting Initial Sapling Witness", stamp(t + 20) + " UpdateTip"}, false},
        {"later line 15 s after", {stamp(t) + " Cleared witness data from 12 txs", stamp(t + 15) + " UpdateTip"}, true},
        {"end marker in the same second", {stamp(t) + " Reading blocks for witness rebuild",
                                            stamp(t) + " Set 3 note witness cache(s) to height 900"}, false},
        {"end then new start", {stamp(t) + " aborting witness rebuild", stamp(t + 1) + " Reading blocks for witness rebuild"},
         true},
        {"aborted marker", {stamp(t) + " Reading blocks for witness rebuild", stamp(t + 2) + " aborted during witness rebuild"},
         false},
        {"untimed start marker", {"Reading blocks for witness rebuild", stamp(t) + " UpdateTip"}, false},
        {"untimed lines change nothing", {stamp(t) + " Reading blocks for witness rebuild", "no time here"}, true},
        {"no marker", {stamp(t) + " UpdateTip"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(witnessRebuildInLines(c.lines), c.rebuilding);
    }
    writeLog(stamp(t) + " Reading blocks for witness rebuild\n");
    EXPECT_TRUE(witnessRebuildInProgress());
}

TEST_F(NodeLogTest, ReadLogTailOfAnyPath) {
    const fs::path dir = test::makeTempDir("log");
    writeFile(dir / "debug.log", "a\nb\n");
    EXPECT_EQ(readLogTail((dir / "debug.log").string(), 1), std::vector<std::string>{"b"});
    EXPECT_TRUE(readLogTail((dir / "nothing.log").string(), 5).empty());
}

}  // namespace
}  // namespace zentara::rpc
