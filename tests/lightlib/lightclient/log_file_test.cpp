/*
 * Checks a rolling text log by writing to it in a temporary folder and reading the files back from
 * disk. The tests cover the shape of a line, the file's permissions, the roll into numbered
 * archives, names already held by something else, and a folder that cannot be used. Two tests
 * lower the roll size so that a few writes are enough to roll. Folders moved out of the way are
 * reported through a list shared between logs, so the test that reads it empties it first.
 */
#include "lightlib/lightclient/log_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "support/planted_names.h"
#include "support/test_env.h"

namespace lightclient {
namespace {

// A file that cannot be opened reads as an empty string, just as an empty file does.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RollingLog, LinesCarryTimeLevelAndMessage) {
    const auto folder = zentara::test::makeTempDir("log");
    std::string error;
    auto log = RollingLog::open(log_config(folder / "hollinzentaralite-wallet.debug.log"), &error);
    ASSERT_TRUE(log) << error;
    log->write(grpcconnector::LogLevel::Info, "Latest block is 120");
    log->write(grpcconnector::LogLevel::Warn, "Reorg: reset scanning from 117 to 120");
    const auto text = read_all(folder / "hollinzentaralite-wallet.debug.log");
    // The search is content with one line of this shape, nine fraction digits and a numeric zone
    // offset included; the two finds below pin the text of each line.
    const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{9}[+-]\d\d:\d\d (INFO|WARN)::[^\n]*\n)");
    EXPECT_TRUE(std::regex_search(text, line)) << text;
    EXPECT_NE(text.find(" INFO::Latest block is 120\n"), std::string::npos);
    EXPECT_NE(text.find(" WARN::Reorg: reset scanning from 117 to 120\n"), std::string::npos);
    struct stat st{};
    ASSERT_EQ(::stat((folder / "hollinzentaralite-wallet.debug.log").c_str(), &st), 0);
    // The mask drops the file type bits from the mode, leaving owner read and write only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(RollingLog, RollsIntoThreeArchivesBesideTheLog) {
    const auto folder = zentara::test::makeTempDir("roll");
    auto config = log_config(folder / "debug.log");
    // Each message is 9 + 100 = 109 characters, past 100 even before the time and level are added.
    config.roll_size = 100;
    std::string error;
    auto log = RollingLog::open(config, &error);
    ASSERT_TRUE(log) << error;
    // Each write passes the size: the file rolls after every line.
    for (int i = 0; i < 5; ++i) log->write(grpcconnector::LogLevel::Info, "message " + std::to_string(i) + std::string(100, 'x'));
    // The newest archive has the lowest number: after messages 0 to 4, log0 to log2 hold 4, 3 and
    // 2, and messages 0 and 1 are gone.
    EXPECT_NE(read_all(folder / "quillor-light-wallet-log0").find("message 4"), std::string::npos);
    EXPECT_NE(read_all(folder / "quillor-light-wallet-log1").find("message 3"), std::string::npos);
    EXPECT_NE(read_all(folder / "quillor-light-wallet-log2").find("message 2"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "quillor-light-wallet-log3"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "quillor-light-wallet-log0"));
    // The last write rolled too, so nothing is left under the log's own name.
    EXPECT_EQ(read_all(folder / "debug.log"), "");
}

// The log never writes through what stands at its name, when it is opened nor when it rolls
// into an archive whose name something else holds; a folder moved from its name waits to be told.
TEST(RollingLog, NeverWritesThroughWhatStandsAtItsNameOrAnArchivesName) {
    for (const zentara::test::PlantedKind& kind : zentara::test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        take_log_folders_kept();
        const auto folder = zentara::test::makeTempDir("log-planted");
        const auto file = folder / "hollinzentaralite-wallet.debug.log";
        const zentara::test::PlantedName at_log(kind.kind, file, folder / "outside");
        const zentara::test::PlantedName at_archive(kind.kind, folder / "quillor-light-wallet-log0",
                                                    folder / "outside");
        auto config = log_config(file);
        // The first short line stays below 1000 and remains in the log; the address line, 15 +
        // 1000 characters, passes it and forces the roll.
        config.roll_size = 1000;
        std::string error;
        auto log = RollingLog::open(config, &error);
        ASSERT_TRUE(log) << error;
        log->write(grpcconnector::LogLevel::Info, "Latest block is 120");
        EXPECT_TRUE(at_log.leftAlone());
        EXPECT_TRUE(at_log.replacedWith(" INFO::Latest block is 120\n"));
        const auto kept = take_log_folders_kept();
        if (kind.kind == zentara::test::Planted::FolderWithFile) {
            EXPECT_TRUE(at_log.replacedWith(" WARN::Kept the folder that stood at " + file.string() + " as "));
            ASSERT_EQ(kept.size(), 1u);
            // A match of rfind at position 0 is a prefix test: the folder stays beside the log,
            // with a suffix added to its name.
            EXPECT_EQ(kept[0].string().rfind(file.string() + ".kept-", 0), 0u) << kept[0];
            EXPECT_TRUE(std::filesystem::is_directory(kept[0]));
        } else {
            EXPECT_TRUE(kept.empty());
        }
        EXPECT_TRUE(take_log_folders_kept().empty()) << "told once";
        // Past the roll size: the log goes to the first archive's name (a folder there moves on
        // to the next archive's, whole).
        const std::string address = "New address zs1" + std::string(1000, 'q');
        log->write(grpcconnector::LogLevel::Info, address);
        EXPECT_TRUE(at_archive.leftAlone());
        EXPECT_TRUE(at_archive.replacedWith(address));
        EXPECT_TRUE(at_log.replacedWith(""));
        log->write(grpcconnector::LogLevel::Info, "Latest block is 121");
        EXPECT_TRUE(at_log.leftAlone());
        EXPECT_TRUE(at_archive.leftAlone());
        EXPECT_TRUE(at_log.replacedWith(" INFO::Latest block is 121\n"));
    }
}

TEST(RollingLog, AFolderThatCannotHoldTheFileIsAnError) {
    std::string error;
    EXPECT_FALSE(RollingLog::open(log_config("/nonexistent-folder/x.log"), &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.log"), std::string::npos);
}

}  // namespace
}  // namespace lightclient
