/*
 * Checks verifySaplingParams(), which compares the SHA-256 of each listed file with its expected
 * digest and, on success, stores size and time stamps in .sapling_verified beside the files. A
 * later check whose stamps equal the marker skips the hashing; any difference leads back to it.
 * The fixture builds a temporary folder with two tiny files of known digest, and its tests change
 * a file, the marker or the list and check again. The remaining tests look at the built-in table
 * and the daemon's folder.
 */
#include "rpc/sapling_params.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "log_counts.h"
#include "support/test_env.h"


namespace zentara::rpc {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::readFile;
using test::writeFile;

// FIPS 180-2 examples: SHA-256("abc") and SHA-256 of the 56-byte two-block message.
const std::string kShortText = "abc";
const std::string kShortDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string kLongText = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
const std::string kLongDigest = "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";

class SaplingParamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::makeTempDir("params");
        writeFile(dir_ / "sapling-spend.params", kShortText);
        writeFile(dir_ / "sapling-output.params", kLongText);
        // The list order matters: files are checked in this order, and the marker's lines follow
        // it.
        list_ = {{"sapling-spend.params", kShortDigest}, {"sapling-output.params", kLongDigest}};
    }
    bool verify() { return verifySaplingParams(dir_.string(), list_); }
    std::string marker() { return readFile(dir_ / ".sapling_verified"); }
    void touch(const std::string& name, int secondsLater) {
        const fs::path path = dir_ / name;
        // Shifts the time by whole seconds from the file's current one, so the change shows even
        // where timestamps are coarse.
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(secondsLater));
    }

    fs::path dir_;
    SaplingParamList list_;
};

TEST_F(SaplingParamsTest, FirstCheckHashesAndWritesTheMarkerSecondOnlyCompares) {
    LogCapture log;
    EXPECT_TRUE(verify());
    EXPECT_EQ(log.messages(), std::vector<std::string>{"verifySaplingParams: 2 params verified (sha256)\n"});
    const std::string stamps = marker();
    EXPECT_EQ(std::count(stamps.begin(), stamps.end(), '\n'), 2);
    // The first line belongs to the spend file and opens with its size, 3 bytes for "abc".
    EXPECT_EQ(stamps.rfind("3:", 0), 0u);

    log.clear();
    EXPECT_TRUE(verify());
    // The "params verified" line comes from the hashing path, so silence means the stamps were
    // enough. Other tests count that line to tell that hashing took place.
    EXPECT_TRUE(log.messages().empty());
    EXPECT_EQ(marker(), stamps);
}

TEST_F(SaplingParamsTest, MatchingStampsSkipTheHashing) {
    ASSERT_TRUE(verify());
    // Same size and write time, different bytes: only a hash would notice, and none is taken.
    const auto written = fs::last_write_time(dir_ / "sapling-spend.params");
    writeFile(dir_ / "sapling-spend.params", "xyz");
    // Writing the file changed its time, so the old one has to be put back afterwards for the
    // stamp to match.
    fs::last_write_time(dir_ / "sapling-spend.params", written);
    EXPECT_TRUE(verify());
}

TEST_F(SaplingParamsTest, MissingSpendFileStopsAtIt) {
    LogCapture log;
    fs::remove(dir_ / "sapling-spend.params");
    // With the output file gone as well, a check that went on past the first missing file would
    // log a second line.
    fs::remove(dir_ / "sapling-output.params");
    EXPECT_FALSE(verify());
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"verifySaplingParams: " + (dir_ / "sapling-spend.params").string() + " MISSING\n"});
}

TEST_F(SaplingParamsTest, ShortenedFileFailsAndLeavesTheMarker) {
    ASSERT_TRUE(verify());
    const std::string stamps = marker();
    LogCapture log;
    // The file now has 55 bytes instead of 56, so its stamp no longer matches and the old marker
    // cannot vouch for it.
    writeFile(dir_ / "sapling-output.params", kLongText.substr(0, kLongText.size() - 1));
    EXPECT_FALSE(verify());
    EXPECT_EQ(log.messages(), std::vector<std::string>{"verifySaplingParams: " +
                                                       (dir_ / "sapling-output.params").string() +
                                                       " FAILED integrity check (truncated or corrupt)\n"});
    EXPECT_EQ(marker(), stamps);
}

TEST_F(SaplingParamsTest, EmptyFileFails) {
    // The file still exists, so it is reported as failing the integrity check and not as MISSING.
    writeFile(dir_ / "sapling-spend.params", "");
    LogCapture log;
    EXPECT_FALSE(verify());
    EXPECT_EQ(countContaining(log, "FAILED integrity check"), 1u);
    EXPECT_FALSE(fs::exists(dir_ / ".sapling_verified"));
}

TEST_F(SaplingParamsTest, NewWriteTimeMakesTheNextCheckHashAgain) {
    ASSERT_TRUE(verify());
    const std::string before = marker();
    touch("sapling-output.params", 10);
    LogCapture log;
    // The bytes are unchanged, so hashing succeeds again and the marker is rewritten with the new
    // time.
    EXPECT_TRUE(verify());
    EXPECT_EQ(countContaining(log, "2 params verified"), 1u);
    EXPECT_NE(marker(), before);
}

TEST_F(SaplingParamsTest, MarkerWithExtraOrSwappedLinesIsIgnored) {
    ASSERT_TRUE(verify());
    const std::string stamps = marker();
    // The first part keeps its newline, so second + first has two complete lines and differs from
    // a good marker only in their order.
    const std::string first = stamps.substr(0, stamps.find('\n') + 1);
    const std::string second = stamps.substr(first.size());
    for (const std::string& altered : {stamps + "extra\n", second + first}) {
        writeFile(dir_ / ".sapling_verified", altered);
        LogCapture log;
        EXPECT_TRUE(verify());
        EXPECT_EQ(countContaining(log, "2 params verified"), 1u);
        EXPECT_EQ(marker(), stamps);
    }
}

TEST_F(SaplingParamsTest, UpperCaseExpectedDigestNeverMatches) {
    std::string upper = kShortDigest;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // SetUp leaves no marker, so the digests really are compared, and as exact text: the same
    // digest in capitals does not match.
    list_[0].second = upper;
    EXPECT_FALSE(verify());
}

TEST_F(SaplingParamsTest, EmptyFolderOrListIsRefused) {
    LogCapture log;
    EXPECT_FALSE(verifySaplingParams("", list_));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"verifySaplingParams: params dir is empty\n"});
    log.clear();
    // An empty list is refused instead of passing with nothing to check, and, unlike the empty
    // folder, without a log line.
    EXPECT_FALSE(verifySaplingParams(dir_.string(), {}));
    EXPECT_TRUE(log.messages().empty());
}

TEST(SaplingParamTable, NamesTheTwoCarriedFilesWithWellFormedOrEmptyDigests) {
    const auto& table = saplingParamTable();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].first, "sapling-spend.params");
    EXPECT_EQ(table[1].first, "sapling-output.params");
    for (const auto& [name, digest] : table) {
        // A digest may be left empty; a filled one must be 64 lower-case hex digits, because a
        // capital letter would never match.
        EXPECT_TRUE(digest.empty() || (digest.size() == 64 && digest.find_first_not_of("0123456789abcdef") == std::string::npos))
            << name;
    }
}

TEST(SaplingParamTable, DigestsAreThoseOfTheCarriedFiles) {
    const fs::path carried = fs::path(ZENTARA_SOURCE_DIR) / "res" / "params";
    if (!fs::exists(carried / "sapling-spend.params") || !fs::exists(carried / "sapling-output.params")) {
        GTEST_SKIP() << "this tree carries no parameter files yet";
    }
    EXPECT_TRUE(verifySaplingParams(carried.string(), saplingParamTable()));
    // The check writes its marker into the source tree, so the test takes it away again.
    fs::remove(carried / ".sapling_verified");
}

TEST(SaplingParamTable, DaemonCheckLooksInTheProgramsNodeFolder) {
    LogCapture log;
    EXPECT_FALSE(verifyDaemonSaplingParams());
    // The first use of the table names the set in use: no published files in this test's home.
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{
                  "Sapling parameters in use: this build's own Sapling parameters (proofs valid only against "
                  "this build's keys)\n",
                  log.messages().back()}));
    // What comes before this part depends on the home folder, so the test searches for the end of
    // the path. The spend file is named because it is the first in the table.
    EXPECT_NE(log.messages().back().find("/VantorMorvelLite/zentara/sapling-spend.params MISSING"), std::string::npos);
}

}  // namespace
}  // namespace zentara::rpc
