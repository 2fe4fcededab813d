// The mining page's latest-miner line over the release feed of the web services simulator: a
// check that failed is asked again five minutes on, never in every frame.
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/app.h"
#include "services/websvc_sim.h"
#include "util/release_feed.h"

namespace zentara {
namespace {

constexpr const char* kLatest = "/api/v1/repos/Zentara/znt-xmrig/releases/latest";

class LatestMinerRelease : public test::WebSvcSuite {
protected:
    void SetUp() override {
        test::WebSvcSuite::SetUp();
        util::setReleaseServerUrl(sim_->httpsUrl());
    }
    void TearDown() override {
        util::setReleaseServerUrl("");
        test::WebSvcSuite::TearDown();
    }

    std::size_t asked() { return sim_->requestsTo(kLatest).size(); }

    // Frames at `at` for a while, as the page asks while its line is empty.
    std::string framesAt(App& app, std::chrono::steady_clock::time_point at, std::size_t untilAsked = 0) {
        std::string latest;
        for (int i = 0; i < 100; ++i) {
            latest = app.latestMinerRelease("v6.0.0", at);
            if (!latest.empty() || (untilAsked && asked() >= untilAsked)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return latest;
    }
};

TEST_F(LatestMinerRelease, AFailedCheckIsAskedAgainAfterFiveMinutesOnly) {
    using std::chrono::minutes;
    using std::chrono::seconds;
    App app;
    const auto start = std::chrono::steady_clock::now();
    // Nothing published: the feed answers 404 and the check fails.
    EXPECT_EQ(framesAt(app, start, 1), "");
    EXPECT_EQ(asked(), 1u);
    EXPECT_EQ(framesAt(app, start + minutes(4) + seconds(59)), "");
    EXPECT_EQ(asked(), 1u) << "no new check within five minutes";

    EXPECT_EQ(framesAt(app, start + minutes(5), 2), "");
    EXPECT_EQ(asked(), 2u);
    sim_->publishReleases("Zentara/znt-xmrig",
                          nlohmann::json::array({{{"tag_name", "v6.25.3"}, {"draft", false}, {"prerelease", false},
                                                  {"assets", nlohmann::json::array()}}}));
    EXPECT_EQ(framesAt(app, start + minutes(9)), "") << "five minutes count from the last check";
    EXPECT_EQ(asked(), 2u);

    EXPECT_EQ(framesAt(app, start + minutes(10)), "v6.25.3");
    EXPECT_EQ(framesAt(app, start + minutes(30)), "v6.25.3");
    EXPECT_EQ(asked(), 3u) << "an answered check is not asked again";
}

}  // namespace
}  // namespace zentara
