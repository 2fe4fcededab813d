// The mining page's latest-miner line over the release feed of the web services simulator: a
// check that failed is asked again five minutes on, never in every frame.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_waits.h"
#include "data/settings.h"
#include "services/websvc_sim.h"
#include "support/closed_port.h"
#include "support/test_env.h"
#include "tools/sim/lightd/local_profile.h"
#include "util/http_fetch.h"
#include "util/release_feed.h"

namespace zentara {
namespace {

constexpr const char* kLatest = "/api/v1/repos/Zentara/znt-xmrig/releases/latest";

class LatestMinerRelease : public test::WebSvcSuite {
protected:
    void SetUp() override {
        test::WebSvcSuite::SetUp();
        services::setReleaseServerUrl(sim_->httpsUrl());
    }
    void TearDown() override {
        services::setReleaseServerUrl("");
        test::WebSvcSuite::TearDown();
    }

    std::size_t asked() { return sim_->requestsTo(kLatest).size(); }

    // Frames at `at`, as the page asks while its line is empty, until `done` holds for the line
    // (a wait for what must come); the line then.
    std::string framesUntil(App& app, std::chrono::steady_clock::time_point at,
                            const std::function<bool(const std::string&)>& done) {
        std::string latest;
        test::waitFor(
            [&] {
                latest = app.latestMinerRelease("v6.0.0", at);
                return done(latest);
            },
            test::kMustCome);
        return latest;
    }
    std::string framesUntilAsked(App& app, std::chrono::steady_clock::time_point at, std::size_t times) {
        return framesUntil(app, at, [&](const std::string&) { return asked() >= times; });
    }
    std::string framesUntilShown(App& app, std::chrono::steady_clock::time_point at) {
        return framesUntil(app, at, [](const std::string& line) { return !line.empty(); });
    }
    // Frames at `at` for a second, time for a request too many; the line after them.
    std::string framesAWhile(App& app, std::chrono::steady_clock::time_point at) {
        std::string latest;
        test::waitFor(
            [&] {
                latest = app.latestMinerRelease("v6.0.0", at);
                return !latest.empty();
            },
            std::chrono::seconds(1));
        return latest;
    }
};

TEST_F(LatestMinerRelease, AFailedCheckIsAskedAgainAfterFiveMinutesOnly) {
    using std::chrono::minutes;
    using std::chrono::seconds;
    App app;
    const auto start = std::chrono::steady_clock::now();
    // Nothing published: the feed answers 404 and the check fails.
    EXPECT_EQ(framesUntilAsked(app, start, 1), "");
    EXPECT_EQ(asked(), 1u);
    EXPECT_EQ(framesAWhile(app, start + minutes(4) + seconds(59)), "");
    EXPECT_EQ(asked(), 1u) << "no new check within five minutes";

    EXPECT_EQ(framesUntilAsked(app, start + minutes(5), 2), "");
    EXPECT_EQ(asked(), 2u);
    sim_->publishReleases("Zentara/znt-xmrig",
                          nlohmann::json::array({{{"tag_name", "v6.25.3"}, {"draft", false}, {"prerelease", false},
                                                  {"assets", nlohmann::json::array()}}}));
    EXPECT_EQ(framesAWhile(app, start + minutes(9)), "") << "five minutes count from the last check";
    EXPECT_EQ(asked(), 2u);

    EXPECT_EQ(framesUntilShown(app, start + minutes(10)), "v6.25.3");
    EXPECT_EQ(framesUntilShown(app, start + minutes(30)), "v6.25.3");
    EXPECT_EQ(asked(), 3u) << "an answered check is not asked again";
}

// A wallet that stays on this computer (scripts/run --local's profile) reads no release feed on
// its own: the page's line stays empty however often it asks.
TEST_F(LatestMinerRelease, AWalletOnThisComputerAsksNoReleaseFeed) {
    test::ClosedPort server;
    ASSERT_EQ(sim::lightd::write_local_profile(Settings::getDefaultPath(), server.uri()), "");
    sim_->publishReleases("Zentara/znt-xmrig",
                          nlohmann::json::array({{{"tag_name", "v6.25.3"}, {"draft", false}, {"prerelease", false},
                                                  {"assets", nlohmann::json::array()}}}));
    App app;
    ASSERT_TRUE(app.init());
    ASSERT_TRUE(app.lightMode());
    util::setHttpsCaBundle(sim_->caBundle());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(framesAWhile(app, start), "");
    EXPECT_EQ(framesAWhile(app, start + std::chrono::minutes(10)), "");
    EXPECT_EQ(asked(), 0u);
    app.shutdownSync();
    std::filesystem::remove(Settings::getDefaultPath());
}

}  // namespace
}  // namespace zentara
