#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app.h"
#include "app_context.h"
#include "support/log_capture.h"
#include "ui/shell/display_scale.h"
#include "util/http_fetch.h"

namespace zentara {
namespace {

class AppInitTest : public test::ImGuiContextTest {
protected:
    ~AppInitTest() override {
        ui::displayScale() = ui::DisplayScale{};
        ui::setUserZoom(1.0f);
    }
};

TEST_F(AppInitTest, SavedFontScaleIsCappedAndLoggedAsSaved) {
    struct Case {
        float saved;
        float zoom;
        bool logged;
    };
    const Case cases[] = {{1.0f, 1.0f, false}, {1.2f, 1.2f, true}, {2.0f, 1.5f, true}};
    for (const Case& c : cases) {
        ui::displayScale() = ui::DisplayScale{};
        ui::setUserZoom(1.0f);
        Settings settings;
        settings.font_scale = c.saved;
        ASSERT_TRUE(settings.save());
        test::LogCapture log;
        App app;
        ASSERT_TRUE(app.init());
        EXPECT_FLOAT_EQ(ui::displayScale().userZoom, c.zoom) << c.saved;
        EXPECT_EQ(log.has("App: Applied saved font scale"), c.logged) << c.saved;
        if (c.saved == 2.0f) {
            // The settings store already keeps the scale within 1.0 to 1.5 when it loads.
            EXPECT_TRUE(log.has("App: Applied saved font scale 1.5x"));
        }
        app.shutdownSync();
    }
}

TEST_F(AppInitTest, UnreadableSettingsFallBackToDefaults) {
    test::LogCapture log;
    App app;
    ASSERT_TRUE(app.init());
    EXPECT_TRUE(log.has("Warning: Could not load settings, using defaults"));
    EXPECT_EQ(app.settings()->active_wallet_file, "wallet.dat");
    app.shutdownSync();
}

TEST_F(AppInitTest, MarketDataGoesToTheConfiguredServices) {
    Settings settings;
    settings.price_api_url = "https://127.0.0.1:4431/";
    settings.nonkyc_api_url = "";
    settings.https_ca_bundle = "/tmp/test-ca.pem";
    ASSERT_TRUE(settings.save());
    App app;
    ASSERT_TRUE(app.init());
    EXPECT_EQ(app.marketData().endpoints().priceApi, "https://127.0.0.1:4431");
    // An emptied host falls back to the service's own.
    EXPECT_EQ(app.marketData().endpoints().nonkycApi, services::MarketEndpoints::defaults().nonkycApi);
    EXPECT_EQ(util::httpsCaBundle(), "/tmp/test-ca.pem");
    util::setHttpsCaBundle("");
    app.shutdownSync();
}

// With nothing to mine with, the pools' public statistics are not read (the miner process test
// has the start with a miner).
TEST_F(AppInitTest, WithoutAMinerThePoolsStatisticsAreNotRead) {
    App app;
    ASSERT_TRUE(app.init());
    EXPECT_FALSE(app.minerFound());
    EXPECT_FALSE(app.poolStats().isRefreshing());
    EXPECT_FALSE(app.poolStats().snapshot().ready);
    app.shutdownSync();
}

}  // namespace
}  // namespace zentara
