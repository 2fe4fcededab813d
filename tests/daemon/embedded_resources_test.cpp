/*
 * Checks the files carried inside the program: looking them up by name, deciding whether the
 * copies on disk need replacing, and writing them out. The parameter tests use the real carried
 * table and the test's daemon directory, while the miner tests pass in a table and a temporary
 * folder of their own. A typical test asks needsExtraction, extracts, and asks again, so that
 * decision and writer are shown to agree. The remaining tests cover finding the node and miner
 * executables and reading a version out of a binary's bytes.
 */
#include "daemon/embedded_resources.h"

#include <sodium.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "daemon/sim_support.h"
#include "sapling/parameters/catalogue.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "util/release_feed.h"
#include "util/release_verify.h"

namespace zentara::daemon {
namespace {

namespace fs = std::filesystem;

std::string sha256Hex(const std::string& bytes) {
    return util::sha256Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

unsigned modeOf(const fs::path& path) {
    struct stat st {};
    // A file that cannot be read by stat gives 0, which matches none of the modes expected below.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(CarriedFiles, LookUpIsByExactName) {
    const auto* spend = getEmbeddedResource(kSpendParams);
    ASSERT_NE(spend, nullptr);
    EXPECT_EQ(spend->size, 47958396u);
    ASSERT_NE(getEmbeddedResource(kOutputParams), nullptr);
    EXPECT_EQ(getEmbeddedResource(kOutputParams)->size, 3592860u);
    EXPECT_NE(getEmbeddedResource("dark_gradient.png"), nullptr);
    EXPECT_NE(getEmbeddedResource("logo_VantorMorvel_dark.png"), nullptr);
    EXPECT_NE(getEmbeddedResource("dark_bg.png"), nullptr);
    EXPECT_NE(getEmbeddedResource("gradient_dark_bg.png"), nullptr);
    // Other case, a missing extension or a folder in front all miss; there is no partial match.
    for (const char* absent : {"", "SAPLING-SPEND.PARAMS", "sapling-spend", "img/dark_bg.png", "dark.toml"}) {
        EXPECT_EQ(getEmbeddedResource(absent), nullptr) << absent;
    }
    // This build carries neither a node map nor a miner.
    EXPECT_EQ(getEmbeddedResource(kMinerName), nullptr);
    EXPECT_EQ(getEmbeddedResource(kAsmap), nullptr);
}

TEST(CarriedFiles, AnEmptyDaemonDirectoryGetsBothParameterFilesByteForByte) {
    test::LogCapture log;
    ASSERT_TRUE(needsExtraction());
    ASSERT_TRUE(extractEmbeddedResources());
    const fs::path dir = getDaemonDirectory();
    for (const char* name : {kSpendParams, kOutputParams}) {
        EXPECT_EQ(test::readFile(dir / name), test::readFile(fs::path(ZENTARA_SOURCE_DIR) / "res/params" / name)) << name;
        // The owner alone may read and write these; the miner below gets 0700 because it has to
        // run.
        EXPECT_EQ(modeOf(dir / name), 0600u);
    }
    // Sizes in the log are whole MiB rounded down: 47958396 / 1048576 is about 45.7 and shows as
    // 45.
    EXPECT_TRUE(log.has("[INFO] Extracting sapling-spend.params (45 MB)..."));
    EXPECT_TRUE(log.has("[INFO] Extracting sapling-output.params (3 MB)..."));
    EXPECT_TRUE(log.has("[INFO] Extracted " + (dir / kSpendParams).string() + " (47958396 bytes)"));
    EXPECT_FALSE(needsExtraction());
    // A right-sized file is left alone.
    log.clear();
    // The log was cleared just before, so the next check sees this second call alone.
    EXPECT_TRUE(extractEmbeddedResources());
    EXPECT_FALSE(log.has("[INFO] Extracting"));
}

// FIPS 180-2 examples stand in for the two published files.
const std::string kSpendText = "abc";
const std::string kOutputText = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// Length and SHA-256 belong to the two texts above, 3 bytes and 56 bytes, so a text and its entry
// must change together.
constexpr sapling::parameters::ParameterSet kPublishedStandIn{
    {"sapling-spend.params", 3, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"sapling-output.params", 56, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
};

TEST(CarriedFiles, ThePublishedParametersAreCopiedWhenTheUserHasThem) {
    const fs::path zcash = sapling::parameters::publishedFolders().front();
    test::writeFile(zcash / kSpendParams, kSpendText);
    test::writeFile(zcash / kOutputParams, kOutputText);
    const fs::path dir = getDaemonDirectory();
    {
        // The pinned set applies until the end of this block. After that the short copies no
        // longer pass as the parameters, which is why extraction is needed again below.
        sapling::parameters::ScopedPublishedSet pinned(kPublishedStandIn);
        ASSERT_TRUE(needsExtraction());
        ASSERT_TRUE(extractEmbeddedResources());
        EXPECT_EQ(test::readFile(dir / kSpendParams), kSpendText);
        EXPECT_EQ(test::readFile(dir / kOutputParams), kOutputText);
        EXPECT_FALSE(needsExtraction());
    }
    // Gone from the user's folder: the carried files take their place again.
    fs::remove_all(zcash);
    ASSERT_TRUE(needsExtraction());
    ASSERT_TRUE(extractEmbeddedResources());
    EXPECT_EQ(fs::file_size(dir / kSpendParams), 47958396u);
    EXPECT_FALSE(needsExtraction());
}

// A miner of this build would be carried like this one.
struct CarriedMiner {
    std::string bytes = "carried miner v1";
    // The table points into bytes, so bytes must be declared first and stay unchanged. A copied
    // CarriedMiner would still point into the string of the first one.
    std::vector<EmbeddedResource> table{{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), kMinerName}};
};

TEST(CarriedFiles, AMissingOrStaleMinerIsWrittenAsAnExecutable) {
    CarriedMiner carried;
    test::LogCapture log;
    const fs::path dir = test::makeTempDir("daemon");
    EXPECT_TRUE(needsExtraction(carried.table, dir.string()));
    ASSERT_TRUE(extractEmbeddedResources(carried.table, dir.string()));
    EXPECT_EQ(test::readFile(dir / kMinerName), carried.bytes);
    EXPECT_EQ(modeOf(dir / kMinerName), 0700u);
    // A first install must not be logged as an update.
    EXPECT_FALSE(log.has("[INFO] Updating stale xmrig"));
    EXPECT_FALSE(needsExtraction(carried.table, dir.string()));

    // These 22 bytes against the carried 16 are what the log calls a size mismatch.
    test::writeFile(dir / kMinerName, "some other miner build");
    log.clear();
    EXPECT_TRUE(needsExtraction(carried.table, dir.string()));
    ASSERT_TRUE(extractEmbeddedResources(carried.table, dir.string()));
    EXPECT_TRUE(log.has("[INFO] Updating stale xmrig (size mismatch)..."));
    EXPECT_EQ(test::readFile(dir / kMinerName), carried.bytes);
}

TEST(CarriedFiles, AnUpdatedMinerMatchingItsInstallRecordStays) {
    CarriedMiner carried;
    const fs::path dir = test::makeTempDir("daemon");
    const std::string updated = "miner installed by the updater, release 6.22.2";
    test::writeFile(dir / kMinerName, updated);
    // The record holds the size and SHA-256 of the updated file. While both fit the file on disk,
    // it is kept although it differs from the carried miner.
    test::writeFile(dir / util::kInstalledMinerRecord,
                    nlohmann::json{{"tag", "v6.22.2"}, {"size", updated.size()}, {"sha256", sha256Hex(updated)}}.dump());
    EXPECT_TRUE(minerMatchesInstallRecord(dir.string()));
    EXPECT_FALSE(needsExtraction(carried.table, dir.string()));
    ASSERT_TRUE(extractEmbeddedResources(carried.table, dir.string()));
    EXPECT_EQ(test::readFile(dir / kMinerName), updated);

    // A file that no longer is what the record names is replaced.
    test::writeFile(dir / kMinerName, updated + " tampered");
    EXPECT_FALSE(minerMatchesInstallRecord(dir.string()));
    ASSERT_TRUE(extractEmbeddedResources(carried.table, dir.string()));
    EXPECT_EQ(test::readFile(dir / kMinerName), carried.bytes);
}

TEST(CarriedFiles, SetAsideCopiesAreRemoved) {
    CarriedMiner carried;
    const fs::path dir = test::makeTempDir("daemon");
    test::writeFile(dir / "xmrig.old", "old");
    test::writeFile(dir / "zentarad.old", "old");
    // Extraction also clears away the node's old copy, though this table carries nothing but a
    // miner.
    ASSERT_TRUE(extractEmbeddedResources(carried.table, dir.string()));
    EXPECT_FALSE(fs::exists(dir / "xmrig.old"));
    EXPECT_FALSE(fs::exists(dir / "zentarad.old"));
}

TEST(CarriedFiles, NothingIsWrittenForAnEmptyRecord) {
    const EmbeddedResource empty{nullptr, 0, kAsmap};
    const fs::path dir = test::makeTempDir("daemon");
    // A null record and one without data are treated alike: nothing to update, and extraction
    // returns false without creating a file.
    EXPECT_FALSE(needsUpdate(&empty, (dir / kAsmap).string()));
    EXPECT_FALSE(needsUpdate(nullptr, (dir / kAsmap).string()));
    EXPECT_FALSE(extractResource(&empty, (dir / kAsmap).string()));
    EXPECT_FALSE(fs::exists(dir / kAsmap));
}

TEST(ExecutableLookup, TheNodeAndTheMinerFromTheWorkingFolder) {
    EXPECT_EQ(getDaemonPath(), "");
    EXPECT_EQ(getXmrigPath(), "");
    test::SimWorkingFolder folder;
    EXPECT_EQ(getDaemonPath(), (folder.path() / "zentarad").string());
    EXPECT_EQ(getXmrigPath(), (folder.path() / "xmrig").string());
    // An installed miner in the daemon directory takes precedence over the one in the working
    // folder, which is still there.
    test::writeFile(fs::path(getDaemonDirectory()) / kMinerName, "installed");
    EXPECT_EQ(getXmrigPath(), getDaemonDirectory() + "/" + kMinerName);
}

TEST(ExecutableInspection, TheVersionAmongTheBytes) {
    struct Case {
        std::string bytes;
        std::string version;
    };
    // A version needs three numbers, so v1.2 is passed over, and the first full match wins. The
    // suffix counts with seven or eight hex digits, as here and in the next test, but is dropped
    // with five. The last case gives its length of 13 because the string holds zero bytes.
    const Case cases[] = {
        {"abc", ""},
        {"xxv1.2.3-a1b2c3d4yy", "v1.2.3-a1b2c3d4"},
        {"xxv1.2.3-a1b2cyy", "v1.2.3"},
        {"v1.2 v3.4.5", "v3.4.5"},
        {"v1.0.0 and v2.0.0", "v1.0.0"},
        {"build v10.20.3", "v10.20.3"},
        {std::string("\0v1.2.\0v4.5.6", 13), "v4.5.6"},
    };
    for (const auto& c : cases) EXPECT_EQ(scanVersion(c.bytes), c.version) << c.bytes;
}

TEST(ExecutableInspection, TheDaemonDirectorysNode) {
    auto info = getDaemonExecutableInfo();
    EXPECT_FALSE(info.exists);
    EXPECT_EQ(info.path, getDaemonDirectory() + "/zentarad");
    // A missing file still gets its path filled in, while size and time stay zero.
    EXPECT_EQ(info.sizeBytes, 0u);
    EXPECT_EQ(info.modifiedTime, 0);
    test::writeFile(info.path, "ELF...Zentara v1.3.0-0a1b2c3 ...");
    info = getDaemonExecutableInfo();
    EXPECT_TRUE(info.exists);
    EXPECT_EQ(info.sizeBytes, 32u);
    EXPECT_EQ(info.version, "v1.3.0-0a1b2c3");
    // A bound this high is passed by a current time in Unix seconds, not by a small count from
    // some other starting point.
    EXPECT_GT(info.modifiedTime, 1700000000);
}

}  // namespace
}  // namespace zentara::daemon
