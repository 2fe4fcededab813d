/*
 * Checks the sweep's made-up inputs and the plain functions that shape its output: release lists,
 * updater status, the picker's folder, the index text and the choice of skins. The tests call
 * these functions directly, without making an App or a window. Only the picker test writes to
 * disk, in the app data folder, where a file that is already there must keep its contents.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "sweep/sweep.h"
#include "util/paths.h"

namespace zentara::sweep {
namespace {

namespace fs = std::filesystem;

TEST(SweepFixtures, NodeReleasesAreListedAsTheFeedWouldWithOneAssetEach) {
    const auto releases = demoDaemonReleases();
    ASSERT_EQ(releases.size(), 4u);
    const char* tags[] = {"v1.0.4", "v1.0.3", "v1.0.2", "v1.1.0-rc1"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(releases[i].valid);
        EXPECT_EQ(releases[i].tag, tags[i]);
        // Only the last entry is a prerelease, and it stays last although its number, 1.1.0, is
        // the highest.
        EXPECT_EQ(releases[i].prerelease, i == 3);
        ASSERT_EQ(releases[i].assets.size(), 1u);
        EXPECT_EQ(releases[i].assets[0].name, std::string("zentara-") + tags[i] + "-linux-amd64.zip");
        EXPECT_EQ(releases[i].assets[0].size, 43000000);
        EXPECT_EQ(releases[i].assets[0].downloadUrl.rfind("https://", 0), 0u);
    }
    EXPECT_EQ(releases[0].publishedAt, "2026-06-28T10:00:00Z");
    // The checksums are a markdown table inside the release notes, so the heading, the column row
    // and the backticks around the hash all have to keep this form.
    EXPECT_NE(releases[0].body.find("## Checksums\n| File | SHA-256 |"), std::string::npos);
    EXPECT_NE(releases[0].body.find("zentara-v1.0.4-linux-amd64.zip | `ab12cd34`"), std::string::npos);
}

TEST(SweepFixtures, MinerReleasesAndStatus) {
    const auto releases = demoMinerReleases();
    ASSERT_EQ(releases.size(), 4u);
    EXPECT_EQ(releases[0].assets[0].name, "znt-xmrig-v6.25.3-linux-x64.zip");
    EXPECT_EQ(releases[0].assets[0].size, 8000000);
    EXPECT_TRUE(releases[3].prerelease);
    const services::UpdaterStatus status = demoUpdaterStatus("v6.25.3", "v6.24.0", "znt-xmrig-linux-x64.zip");
    // Compared by number, so an enumerator inserted before this one would break the line.
    EXPECT_EQ(static_cast<int>(status.state), 6);
    EXPECT_EQ(status.percent, 62);
    EXPECT_EQ(status.latestVersion, "v6.25.3");
    EXPECT_EQ(status.currentVersion, "v6.24.0");
    EXPECT_TRUE(status.error.empty());
}

TEST(SweepFixtures, PickerFolderIsMadeOnceAndAUsersFileIsLeftAlone) {
    const std::string folder = sweepPickerDemoFolder();
    // The name is joined on without a slash, so getAppDataDir has to end in one.
    EXPECT_EQ(folder, util::getAppDataDir() + "picker-demo");
    fs::create_directories(folder);
    {
        // The enclosing block closes the stream, which puts the 21 bytes on disk before the folder
        // is prepared.
        std::ofstream user(folder + "/wallet-cold.dat", std::ios::binary);
        user << "the user's own wallet";
    }
    preparePickerDemoFolder(folder);
    // The second call meets everything the first one made and must neither fail nor add to it.
    preparePickerDemoFolder(folder);
    for (const char* name : {"Documents", "Downloads", "Backups", "wallet-archive"}) {
        EXPECT_TRUE(fs::is_directory(folder + "/" + name)) << name;
    }
    EXPECT_EQ(fs::file_size(folder + "/wallet-2023.dat"), 66000u);
    // Still the user's 21 bytes; a demo file written over it would not have that size.
    EXPECT_EQ(fs::file_size(folder + "/wallet-cold.dat"), 21u);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
    // Four folders and two wallet files. The iterator does not descend, so anything inside the
    // folders would not count.
    EXPECT_EQ(entries, 6);
}

TEST(SweepIndex, OneSurfaceOneSkinIsExactlyThis) {
    // Each pair is a surface id and its base page. The heading keeps its plural even for one.
    EXPECT_EQ(SweepIndexText({{"modal-faq", "overview"}}, {"dark"}),
              "# Full UI sweep\n\n1 surfaces x 1 skins\n\n## modal-faq  (base: overview)\n\n"
              "- dark: `modal-faq/dark.png`\n\n");
    const std::string two = SweepIndexText({{"overview", "overview"}, {"console", "console"}, {"modal-settings", "settings"}},
                                           {"dark", "light"});
    EXPECT_NE(two.find("3 surfaces x 2 skins\n"), std::string::npos);
    EXPECT_NE(two.find("## console  (base: console)\n\n- dark: `console/dark.png`\n- light: `console/light.png`\n\n"),
              std::string::npos);
}

TEST(SweepSkins, CarriedSkinsAreSweptAndTheBaseOnlyWithoutThem) {
    using Entry = ui::SkinManager::SkinEntry;
    Entry base, dark, broken, light;
    base.id = "zentara";
    dark.id = "dark";
    broken.id = "broken";
    broken.valid = false;
    light.id = "light";
    // The base skin drops out as soon as another valid one exists, invalid ones are left out, and
    // the given order is kept.
    EXPECT_EQ(SweepSkinIds({base, dark, broken, light}), (std::vector<std::string>{"dark", "light"}));
    // An invalid skin does not displace the base, which is then the only one to sweep.
    EXPECT_EQ(SweepSkinIds({base, broken}), std::vector<std::string>{"zentara"});
    EXPECT_TRUE(SweepSkinIds({broken}).empty());
}

}  // namespace
}  // namespace zentara::sweep
