#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "services/updater.h"
#include "support/test_env.h"
#include "util/release_feed.h"
#include "util/release_server.h"

namespace zentara::services {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMinerArchive = "znt-xmrig-6.22.1-linux-x64.zip";
const std::string kNewMiner = std::string("\x7f" "ELF new miner build 6.22.1", 26);
const std::string kOldMiner = "old miner";
// A stalled download outlasts the test; the simulator lets go of it when the client goes.
constexpr int kStallMs = 600000;

bool downloadedAtLeast(const XmrigUpdater& updater, double bytes) {
    const auto deadline = std::chrono::steady_clock::now() + test::kMustComeWithin;
    while (updater.getStatus().downloadedBytes < bytes) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "status " << static_cast<int>(updater.getStatus().state) << " "
                          << updater.getStatus().message << " after " << updater.getStatus().downloadedBytes;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

template <class Release>
Release releaseFrom(const nlohmann::json& json) {
    return util::parseRelease<Release>(json.dump());
}

class MinerInstall : public test::WebSvcSuite {
protected:
    void SetUp() override {
        WebSvcSuite::SetUp();
        dir_ = test::makeTempDir("exec");
        test::writeFile(dir_ / "xmrig", kOldMiner);
    }
    UpdaterSource source(const test::TestSigner& signer = test::TestSigner::miner()) const {
        return {sim_->httpsUrl(), signer.publicKey};
    }
    test::PublishedRelease publish(const std::string& archive,
                                   const test::TestSigner& signer = test::TestSigner::miner()) {
        return test::publishSignedRelease(*sim_, "v6.22.1", kMinerArchive, archive, signer);
    }
    UpdaterStatus install(const nlohmann::json& release, const UpdaterSource& source) {
        XmrigUpdater updater(source);
        updater.startInstallRelease(dir_.string(), releaseFrom<util::XmrigRelease>(release));
        return test::waitForJob(updater);
    }
    void expectOldMinerIntact() const {
        EXPECT_EQ(test::readFile(dir_ / "xmrig"), kOldMiner);
        EXPECT_FALSE(fs::exists(dir_ / ".znt-xmrig-download.zip"));
        EXPECT_FALSE(fs::exists(dir_ / "xmrig.tmp"));
        EXPECT_FALSE(fs::exists(dir_ / "xmrig.installed"));
    }
    fs::path dir_;
};

TEST_F(MinerInstall, ASignedReleaseReplacesTheMiner) {
    const std::string archive = test::makeZip({{"znt-xmrig-6.22.1/", ""},
                                               {"znt-xmrig-6.22.1/README.md", "read me"},
                                               {"znt-xmrig-6.22.1/xmrig", kNewMiner},
                                               {"znt-xmrig-6.22.1/XMRIG", "not taken"},
                                               {"znt-xmrig-6.22.1/config.json", "{}"}});
    const auto published = publish(archive);
    const UpdaterStatus status = install(published.json, source());
    EXPECT_EQ(status.state, UpdaterState::Installed) << status.message;
    EXPECT_EQ(status.message, "Miner installed (v6.22.1).");
    EXPECT_EQ(status.latestVersion, "v6.22.1");
    EXPECT_EQ(status.percent, 100.0f);
    EXPECT_EQ(test::readFile(dir_ / "xmrig"), kNewMiner);
    EXPECT_EQ(test::fileMode(dir_ / "xmrig") & 0777, 0700u);
    EXPECT_FALSE(fs::exists(dir_ / ".znt-xmrig-download.zip"));
    EXPECT_FALSE(fs::exists(dir_ / "xmrig.tmp"));
    EXPECT_FALSE(fs::exists(dir_ / "README.md"));
    EXPECT_FALSE(fs::exists(dir_ / "XMRIG"));

    const auto record = nlohmann::json::parse(test::readFile(dir_ / "xmrig.installed"));
    EXPECT_EQ(record["tag"], "v6.22.1");
    EXPECT_EQ(record["size"], kNewMiner.size());
    EXPECT_EQ(record["sha256"], test::sha256HexOf(kNewMiner));

    const auto downloads = sim_->requestsTo("/assets/v6.22.1/" + std::string(kMinerArchive));
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0]["headers"]["User-Agent"], "VantorMorvel/1.0");
}

TEST_F(MinerInstall, ChunkedAndRedirectedAssetsInstallToo) {
    const std::string archive = test::makeZip({{"../../xmrig", kNewMiner}});
    auto published = publish(archive);
    sim_->serveFile("/assets/v6.22.1/chunked.zip", archive, {{"chunked", true}});
    sim_->reply({{"path", "/moved.zip"}, {"status", 302}, {"location", "/assets/v6.22.1/chunked.zip"}});
    published.json["assets"][0]["browser_download_url"] = sim_->httpsUrl() + "/moved.zip";
    // The signature as its 64 raw bytes.
    sim_->serveFile("/assets/v6.22.1/" + std::string(kMinerArchive) + ".sig", test::TestSigner::miner().sign(archive));
    EXPECT_EQ(install(published.json, source()).state, UpdaterState::Installed);
    // A stored path that climbs out lands in the install folder all the same.
    EXPECT_EQ(test::readFile(dir_ / "xmrig"), kNewMiner);
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "xmrig"));
}

TEST_F(MinerInstall, RefusalsLeaveTheOldMiner) {
    const std::string archive = test::makeZip({{"xmrig", kNewMiner}});
    struct Case {
        const char* what;
        std::function<void(test::PublishedRelease&)> change;
        UpdaterSource source;
        std::string message;
    };
    std::string tampered = archive;
    tampered[tampered.size() / 2] ^= 0x01;
    const Case cases[] = {
        {"one changed byte",
         [&](test::PublishedRelease&) { sim_->serveFile("/assets/v6.22.1/" + std::string(kMinerArchive), tampered); },
         source(), "Archive checksum mismatch — refusing to install (possible tampering)."},
        {"no signature asset", [](test::PublishedRelease& r) { r.json["assets"].erase(1); }, source(),
         "No signature published for this release — refusing to install."},
        {"no checksum line", [](test::PublishedRelease& r) { r.json["body"] = "Bug fixes."; }, source(),
         std::string("No published checksum for ") + kMinerArchive + " — refusing to install."},
        {"starred checksum name",
         [&](test::PublishedRelease& r) { r.json["body"] = test::sha256HexOf(archive) + " *" + kMinerArchive; },
         source(), std::string("No published checksum for ") + kMinerArchive + " — refusing to install."},
        {"no pinned key", [](test::PublishedRelease&) {}, UpdaterSource{"", ""},
         "No signing key is pinned in this build — refusing to install."},
        {"signed by the node's signer", [](test::PublishedRelease&) {}, source(test::TestSigner::node()),
         "Signature verification failed — refusing to install."},
        {"signature asset missing on the server",
         [](test::PublishedRelease& r) {
             auto& url = r.json["assets"][1]["browser_download_url"];
             url = url.get<std::string>() + "x";
         },
         source(), "Signature verification failed — refusing to install."},
        {"archive gone",
         [](test::PublishedRelease& r) { r.json["assets"][0]["browser_download_url"] = "https://localhost:1/x.zip"; },
         source(), "Download failed."},
    };
    for (const auto& c : cases) {
        sim_->reset();
        auto published = publish(archive);
        c.change(published);
        const UpdaterStatus status = install(published.json, c.source);
        EXPECT_EQ(status.state, UpdaterState::Failed) << c.what;
        EXPECT_EQ(status.message, c.message) << c.what;
        EXPECT_EQ(status.error, c.message) << c.what;
        expectOldMinerIntact();
    }
}

TEST_F(MinerInstall, ArchivesThatCannotBeInstalled) {
    struct Case {
        const char* what;
        std::string archive;
        std::string message;
    };
    const std::string overLimit(64 * 1024 * 1024 + 1, '\0');
    const Case cases[] = {
        {"not a zip", "plain text, signed and listed", "Could not open the downloaded archive."},
        {"no miner inside", test::makeZip({{"README.md", "hello"}}), "Miner binary not found in the archive."},
        {"an entry over the limit after a good one",
         test::makeZip({{"a/xmrig", kNewMiner}, {"b/xmrig", overLimit}}), "Could not verify/install the miner binary."},
    };
    for (const auto& c : cases) {
        sim_->reset();
        const UpdaterStatus status = install(publish(c.archive).json, source());
        EXPECT_EQ(status.message, c.message) << c.what;
        expectOldMinerIntact();
    }
}

TEST_F(MinerInstall, NoArchiveForThisPlatform) {
    auto published = publish(test::makeZip({{"xmrig", kNewMiner}}));
    published.json["assets"][0]["name"] = "znt-xmrig-6.22.1-win-x64.zip";
    const UpdaterStatus status = install(published.json, source());
    EXPECT_EQ(status.state, UpdaterState::NoPlatformBuild);
    EXPECT_EQ(status.message, "No miner build is available for this platform (linux-x64).");
    EXPECT_TRUE(status.error.empty());
    expectOldMinerIntact();
}

TEST_F(MinerInstall, TheLatestReleaseInstallsThroughTheFeed) {
    const auto published = publish(test::makeZip({{"xmrig", kNewMiner}}));
    sim_->publishReleases("Zentara/znt-xmrig", nlohmann::json::array({published.json}));
    XmrigUpdater updater(source());
    updater.startInstall(dir_.string());
    EXPECT_EQ(test::waitForJob(updater).message, "Miner installed (v6.22.1).");
}

TEST_F(MinerInstall, TheBuildsOwnKeyRefusesWhenNoneIsPinned) {
    if (!pinnedMinerSigningKey().empty()) GTEST_SKIP() << "this build pins a miner key";
    setReleaseServerUrl(sim_->httpsUrl());
    const auto published = publish(test::makeZip({{"xmrig", kNewMiner}}));
    XmrigUpdater updater;
    updater.startInstallRelease(dir_.string(), releaseFrom<util::XmrigRelease>(published.json));
    EXPECT_EQ(test::waitForJob(updater).message, "No signing key is pinned in this build — refusing to install.");
    setReleaseServerUrl("");
    expectOldMinerIntact();
}

TEST_F(MinerInstall, CancellingOrDestroyingDuringAStalledDownload) {
    const auto published = publish(test::makeZip({{"xmrig", kNewMiner}}));
    const std::string stalled(500000, 's');
    sim_->serveFile("/assets/v6.22.1/" + std::string(kMinerArchive), stalled,
                    {{"stall_after", 100000}, {"stall_ms", kStallMs}});

    XmrigUpdater updater(source());
    updater.startInstallRelease(dir_.string(), releaseFrom<util::XmrigRelease>(published.json));
    ASSERT_TRUE(downloadedAtLeast(updater, 100000));
    const UpdaterStatus during = updater.getStatus();
    EXPECT_EQ(during.state, UpdaterState::Downloading);
    EXPECT_EQ(during.message, std::string("Downloading ") + kMinerArchive + "…");
    EXPECT_EQ(during.totalBytes, static_cast<double>(stalled.size()));
    EXPECT_FLOAT_EQ(during.percent, 20.0f);
    updater.cancel();
    EXPECT_EQ(test::waitForJob(updater).message, "Download failed.");
    expectOldMinerIntact();

    // The next start forgets the cancel. Without a size from the feed or the server the
    // percentage stays where it was.
    sim_->serveFile("/assets/v6.22.1/" + std::string(kMinerArchive), stalled,
                    {{"chunked", true}, {"stall_after", 100000}, {"stall_ms", kStallMs}});
    auto unsized = published.json;
    unsized["assets"][0].erase("size");
    updater.startInstallRelease(dir_.string(), releaseFrom<util::XmrigRelease>(unsized));
    ASSERT_TRUE(downloadedAtLeast(updater, 100000));
    EXPECT_EQ(updater.getStatus().totalBytes, 0.0);
    EXPECT_EQ(updater.getStatus().percent, 0.0f);
    updater.cancel();
    EXPECT_EQ(test::waitForJob(updater).message, "Download failed.");
    sim_->serveFile("/assets/v6.22.1/" + std::string(kMinerArchive), published.archive);
    updater.startInstallRelease(dir_.string(), releaseFrom<util::XmrigRelease>(published.json));
    EXPECT_EQ(test::waitForJob(updater).message, "Miner installed (v6.22.1).");
    test::writeFile(dir_ / "xmrig", kOldMiner);
    fs::remove(dir_ / "xmrig.installed");
    sim_->serveFile("/assets/v6.22.1/" + std::string(kMinerArchive), stalled,
                    {{"stall_after", 100000}, {"stall_ms", kStallMs}});

    auto second = std::make_unique<XmrigUpdater>(source());
    second->startInstallRelease(dir_.string(), releaseFrom<util::XmrigRelease>(published.json));
    ASSERT_TRUE(downloadedAtLeast(*second, 100000));
    const auto started = std::chrono::steady_clock::now();
    second.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::minutes(1));
    expectOldMinerIntact();
}

TEST_F(MinerInstall, TheNodeInstallsItsThreeProgramsAndMovesABlockerAside) {
    const std::string archive = test::makeZip({{"zentara-1.0.0/zentarad", "daemon"},
                                               {"zentara-1.0.0/zentara-cli", "cli"},
                                               {"zentara-1.0.0/zentara-tx", "tx"}});
    const std::string name = "Zentara-1.0.0-Linux-AMD64.zip";
    auto published = test::publishSignedRelease(*sim_, "v1.0.0", name, archive, test::TestSigner::node());
    published.json["body"] = "| ZENTARA-1.0.0-LINUX-AMD64.ZIP | " + test::sha256HexOf(archive) + " |";
    // A folder where the daemon goes cannot be renamed over: it is moved aside first.
    fs::create_directories(dir_ / "zentarad" / "inside");
    test::writeFile(dir_ / "zentarad.old", "older still");

    DaemonUpdater updater({sim_->httpsUrl(), test::TestSigner::node().publicKey});
    updater.startInstallRelease(dir_.string(), releaseFrom<util::DaemonRelease>(published.json));
    const UpdaterStatus status = test::waitForJob(updater);
    EXPECT_EQ(status.message, "Node installed (v1.0.0).");
    EXPECT_EQ(test::readFile(dir_ / "zentarad"), "daemon");
    EXPECT_EQ(test::readFile(dir_ / "zentara-cli"), "cli");
    EXPECT_EQ(test::readFile(dir_ / "zentara-tx"), "tx");
    EXPECT_EQ(test::fileMode(dir_ / "zentara-tx") & 0777, 0700u);
    EXPECT_TRUE(fs::is_directory(dir_ / "zentarad.old" / "inside"));
    EXPECT_FALSE(fs::exists(dir_ / ".zentara-daemon-download.zip"));
    EXPECT_FALSE(fs::exists(dir_ / "xmrig.installed"));
}

}  // namespace
}  // namespace zentara::services
