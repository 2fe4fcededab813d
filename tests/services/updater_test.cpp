#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "services/updater.h"
#include "support/log_capture.h"
#include "support/stalls.h"
#include "support/test_env.h"
#include "util/release_server.h"

namespace zentara::services {
namespace {

constexpr const char* kMinerRepo = "Zentara/znt-xmrig";
constexpr const char* kNodeRepo = "Zentara/zentara";

nlohmann::json release(const std::string& tag, const std::vector<std::string>& assetNames) {
    nlohmann::json assets = nlohmann::json::array();
    for (const auto& name : assetNames) {
        assets.push_back({{"name", name}, {"browser_download_url", "https://example.invalid/" + name}, {"size", 10}});
    }
    return {{"tag_name", tag}, {"draft", false}, {"prerelease", false}, {"assets", assets}};
}

class Updaters : public test::WebSvcSuite {
protected:
    UpdaterSource source() const { return {sim_->httpsUrl(), test::TestSigner::miner().publicKey}; }
};

TEST_F(Updaters, ANewUpdaterIsIdle) {
    XmrigUpdater updater(source());
    const UpdaterStatus status = updater.getStatus();
    EXPECT_EQ(status.state, UpdaterState::Idle);
    EXPECT_EQ(status.percent, 0.0f);
    EXPECT_TRUE(status.message.empty());
    EXPECT_FALSE(status.updateAvailable);
    EXPECT_TRUE(updater.getReleases().empty());
    EXPECT_EQ(static_cast<int>(UpdaterState::Failed), 11);
    EXPECT_EQ(XmrigUpdater::platformAssetTag(), "linux-x64");
    EXPECT_EQ(DaemonUpdater::platformAssetTag(), "linux-amd64");
    EXPECT_EQ(XmrigUpdater::fileNamesFor("linux-x64"), std::vector<std::string>{"xmrig"});
    EXPECT_EQ(XmrigUpdater::fileNamesFor("win-x64"), (std::vector<std::string>{"xmrig.exe", "WinRing0x64.sys"}));
    EXPECT_EQ(DaemonUpdater::fileNamesFor("linux-amd64"),
              (std::vector<std::string>{"zentarad", "zentara-cli", "zentara-tx"}));
}

TEST_F(Updaters, TheMinerCheckComparesTagsAsTexts) {
    sim_->publishReleases(kMinerRepo, nlohmann::json::array({release("v6.25.3", {"znt-xmrig-6.25.3-linux-x64.zip"})}));
    struct Case {
        std::string installed;
        UpdaterState state;
        std::string message;
    };
    for (const Case& c : {Case{"v6.25.3", UpdaterState::UpToDate, "The miner is up to date (v6.25.3)."},
                          Case{"6.25.3", UpdaterState::UpdateAvailable, "A new miner is available (v6.25.3)."},
                          Case{"", UpdaterState::UpdateAvailable, "A new miner is available (v6.25.3)."},
                          Case{"v7.0.0", UpdaterState::UpdateAvailable, "A new miner is available (v6.25.3)."}}) {
        XmrigUpdater updater(source());
        updater.startCheck(c.installed);
        const UpdaterStatus status = test::waitForJob(updater);
        EXPECT_EQ(status.state, c.state) << c.installed;
        EXPECT_EQ(status.message, c.message) << c.installed;
        EXPECT_EQ(status.latestVersion, "v6.25.3");
        EXPECT_EQ(status.currentVersion, c.installed);
        EXPECT_EQ(status.updateAvailable, c.state == UpdaterState::UpdateAvailable);
    }
    const auto requests = sim_->requestsTo("/api/v1/repos/Zentara/znt-xmrig/releases/latest");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0]["headers"]["User-Agent"], "VantorMorvel/1.0");
}

TEST_F(Updaters, TheNodeCheckComparesExtractedVersions) {
    sim_->publishReleases(kNodeRepo, nlohmann::json::array({release("v1.2.3", {"zentara-1.2.3-linux-amd64.zip"})}));
    struct Case {
        std::string installed;
        UpdaterState state;
    };
    for (const Case& c : {Case{"v1.2.3", UpdaterState::UpToDate},
                          Case{"Zentara Daemon version v1.2.3-beta", UpdaterState::UpToDate},
                          Case{"1.2.3", UpdaterState::UpdateAvailable}, Case{"", UpdaterState::UpdateAvailable}}) {
        DaemonUpdater updater(source());
        updater.startCheck(c.installed);
        const UpdaterStatus status = test::waitForJob(updater);
        EXPECT_EQ(status.state, c.state) << c.installed;
    }
    DaemonUpdater updater(source());
    updater.startCheck("v1.2.3");
    EXPECT_EQ(test::waitForJob(updater).message, "The node is up to date (v1.2.3).");
}

TEST_F(Updaters, CheckFailures) {
    XmrigUpdater updater(source());
    sim_->publishReleases(kMinerRepo, nlohmann::json::array({release(
                                          "v6.25.3", {"znt-xmrig-6.25.3-win-x64.zip", "xmrig-linux-x64.zip.sig"})}));
    updater.startCheck("v6.0.0");
    UpdaterStatus status = test::waitForJob(updater);
    EXPECT_EQ(status.state, UpdaterState::NoPlatformBuild);
    EXPECT_EQ(status.message, "No miner build is available for this platform (linux-x64).");
    EXPECT_EQ(status.latestVersion, "v6.25.3");
    EXPECT_FALSE(status.updateAvailable);
    EXPECT_TRUE(status.error.empty());

    sim_->reply({{"path", "/api/v1/repos/Zentara/znt-xmrig/releases/latest"}, {"body", "[]"}});
    updater.startCheck("v6.0.0");
    status = test::waitForJob(updater);
    EXPECT_EQ(status.state, UpdaterState::Failed);
    EXPECT_EQ(status.message, "release JSON has no tag_name");
    EXPECT_EQ(status.error, status.message);
    EXPECT_TRUE(status.latestVersion.empty());

    test::LogCapture log;
    sim_->reset();  // no release published: Gitea answers 404
    updater.startCheck("v6.0.0");
    EXPECT_EQ(test::waitForJob(updater).message, "Could not reach the update server.");
    EXPECT_TRUE(log.has("[xmrig-updater] GET " + sim_->httpsUrl() +
                        "/api/v1/repos/Zentara/znt-xmrig/releases/latest failed: No error (HTTP 404)"));
}

TEST_F(Updaters, ListingReleases) {
    XmrigUpdater updater(source());
    sim_->publishReleases(kMinerRepo, nlohmann::json::array({{{"tag_name", "v7"}, {"draft", true}},
                                                             release("v6.25.3", {}),
                                                             {{"tag_name", ""}},
                                                             release("v6.25.2", {})}));
    updater.startListReleases();
    updater.startListReleases();  // ignored while the first runs
    UpdaterStatus status = test::waitForJob(updater);
    EXPECT_EQ(status.state, UpdaterState::ReleasesReady);
    EXPECT_EQ(status.message, "Select a version to install.");
    ASSERT_EQ(updater.getReleases().size(), 2u);
    EXPECT_EQ(updater.getReleases()[0].tag, "v6.25.3");
    EXPECT_EQ(sim_->requestsTo("/api/v1/repos/Zentara/znt-xmrig/releases").size(), 1u);
    EXPECT_EQ(sim_->requestsTo("/api/v1/repos/Zentara/znt-xmrig/releases")[0]["query"], "limit=50");

    // An unreachable feed keeps the list; an empty one clears it.
    sim_->fault({{"path", "/api/v1/repos/Zentara/znt-xmrig/releases"}, {"status", 500}, {"times", 1}});
    updater.startListReleases();
    status = test::waitForJob(updater);
    EXPECT_EQ(status.state, UpdaterState::Failed);
    EXPECT_EQ(status.error, "Could not reach the update server.");
    EXPECT_EQ(updater.getReleases().size(), 2u);

    sim_->publishReleases(kMinerRepo, nlohmann::json::array());
    updater.startListReleases();
    EXPECT_TRUE(updater.getStatus().error.empty());
    status = test::waitForJob(updater);
    EXPECT_EQ(status.message, "No releases found.");
    EXPECT_TRUE(updater.getReleases().empty());
}

TEST_F(Updaters, DestroyingAnUpdaterDuringAStalledRequestReturnsQuickly) {
    // The answer would come long after the test; the simulator lets go of it when it stops.
    sim_->fault({{"path", "/api/v1/repos/Zentara/znt-xmrig/releases"}, {"delay_ms", 600000}, {"times", 1}});
    // A request's own limit of ten minutes: within the minute below, only the destruction ends it.
    UpdaterSource patient = source();
    patient.requestTimeoutSeconds = 600;
    auto updater = std::make_unique<XmrigUpdater>(patient);
    updater->startListReleases();
    ASSERT_TRUE(test::waitFor([&] {
        return sim_->requestsTo("/api/v1/repos/Zentara/znt-xmrig/releases").size() == 1;
    })) << "the request is under way";
    EXPECT_TRUE(test::returnsWithin(std::chrono::minutes(1), [&] { updater.reset(); }, [&] { sim_->stop(); }))
        << "the destruction waited for the stalled request";
}

}  // namespace
}  // namespace zentara::services
