// The App's light mode: the controller built behind the gate at start-up, and the per-frame
// step against the real light library and the light-server simulator.
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app_context.h"
#include "support/log_capture.h"
#include "tools/sim/lightd/server.h"
#include "wallet/lite_log_buffer.h"

namespace zentara {
namespace {

using AppLiteWalletTest = test::ImGuiContextTest;

bool logHas(const std::string& line) {
    for (const auto& kept : wallet::LiteLogBuffer::instance().snapshot()) {
        if (kept.size() > 10 && kept.substr(10) == line) return true;
    }
    return false;
}

// Waits until the last job of a replaced or destroyed controller has let go of the library.
bool released(const std::weak_ptr<const wallet::LiteClientBridge>& library) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!library.expired()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Runs the update step as the frame loop does until `done` holds.
bool updateUntil(App& app, const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        app.update();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST_F(AppLiteWalletTest, KillSwitchStillBuildsAControllerThatRefuses) {
    setenv("ZENTARA_LITE_KILL_SWITCH", "1", 1);
    test::LogCapture log;
    App app;
    ASSERT_TRUE(app.init());
    unsetenv("ZENTARA_LITE_KILL_SWITCH");
    ASSERT_NE(app.liteWallet(), nullptr);
    EXPECT_TRUE(logHas("Lite controller built (preferred server: https://lite.zentara.org:443)"));
    EXPECT_TRUE(log.has("[lite-rollout] lite wallet gated OFF: DisabledByKillSwitchEnv"));
    EXPECT_FALSE(app.liteWallet()->createWalletAsync());
    EXPECT_EQ(app.liteWallet()->lastOpenError(),
              "The lite wallet is disabled by an emergency kill-switch on this machine.");
    EXPECT_EQ(app.settings()->lite_wallet.install_id.size(), 32u);
    app.shutdownSync();
}

TEST_F(AppLiteWalletTest, WithoutAWalletTheFileIsLookedForOnceASecondNotEveryFrame) {
    App app;
    ASSERT_TRUE(app.init());
    // The library answers each question with a line on standard output, which the program keeps
    // in its stdout log.
    ::testing::internal::CaptureStdout();
    for (int frame = 0; frame < 30; ++frame) app.update();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    std::size_t asked = 0;
    for (auto at = printed.find("Wallet exists: "); at != std::string::npos; at = printed.find("Wallet exists: ", at + 1)) {
        ++asked;
    }
    EXPECT_EQ(asked, 1u) << printed;
    app.shutdownSync();
}

TEST_F(AppLiteWalletTest, NewWalletSyncsAndARebuiltControllerReopensIt) {
    sim::lightd::LightServer server;
    auto owner = std::make_unique<App>();
    App& app = *owner;
    ASSERT_TRUE(app.init());
    auto& lite = app.settings()->lite_wallet;
    lite.servers = {{server.uri(), "Local simulator", true}};
    lite.sticky_server_url = server.uri();
    app.rebuildLiteWallet(true);
    EXPECT_TRUE(logHas("Lite controller rebuilt (preferred server: " + server.uri() + ")"));

    app.update();
    EXPECT_FALSE(app.state().connected) << "no wallet yet, so nothing opens by itself";
    ASSERT_TRUE(app.liteWallet()->createWalletAsync());
    ASSERT_TRUE(updateUntil(app, [&] {
        return app.state().connected && app.state().blocks == 120 && !app.state().syncing;
    })) << app.liteWallet()->lastOpenError();
    EXPECT_EQ(app.statusText(), "Connected");
    const std::string address = app.state().shieldedAddresses.at(0).address;

    app.rebuildLiteWallet(false);
    EXPECT_TRUE(app.liteWallet()->walletOpen()) << "start-up never replaces an open light wallet";

    const auto first = app.liteWallet()->libraryHandle();
    const auto start = std::chrono::steady_clock::now();
    app.rebuildLiteWallet(true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(app.liteWallet()->walletOpen());
    EXPECT_TRUE(released(first));
    ASSERT_TRUE(updateUntil(app, [&] { return app.liteWallet()->walletOpen(); }))
        << "the update opens the existing wallet";
    EXPECT_TRUE(app.state().connected);
    ASSERT_TRUE(updateUntil(app, [&] { return !app.state().shieldedAddresses.empty(); }));
    EXPECT_EQ(app.state().shieldedAddresses.front().address, address);
    const auto second = app.liteWallet()->libraryHandle();
    app.shutdownSync();
    owner.reset();
    EXPECT_TRUE(released(second));
}

}  // namespace
}  // namespace zentara
