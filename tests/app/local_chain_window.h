#pragma once

// A window test against the light-server simulator as scripts/run --local runs it: a funded test
// chain of its own on loopback, and the profile the local-profile program writes pointing at it.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/settings.h"
#include "model/wallet_state.h"
#include "support/test_env.h"
#include "tools/sim/lightd/local_profile.h"
#include "tools/sim/lightd/server.h"
#include "ui/shell/lite_widget_rects.h"
#include "window_driver.h"

namespace zentara::test {

inline constexpr const char* kZeroSeed =
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon art";

class LocalChainWindowTest : public DrivenWindowTest {
protected:
    bool lightWallet() const override { return true; }
    // Whether the profile is saved with prices off, so that no price service is asked.
    virtual bool pricesOff() const { return false; }
    // Whether the simulator mines a block for each transaction it takes; without, only mine asks.
    virtual bool autoMine() const { return true; }

    void SetUp() override {
        startChain();
        if (HasFatalFailure()) return;
        DrivenWindowTest::SetUp();
    }

    void TearDown() override {
        DrivenWindowTest::TearDown();
        ui::setLiteWidgetRectsEnabled(false);
        server_.reset();
    }

    // The simulator and the profile, before the window opens.
    void startChain() {
        sim::lightd::ServerOptions options;
        options.funds = 100000000000;
        options.auto_mine = autoMine();
        options.state_file = (makeTempDir("local-chain") / "chain.dat").string();
        server_ = std::make_unique<sim::lightd::LightServer>(options);
        ASSERT_EQ(sim::lightd::write_local_profile(Settings::getDefaultPath(), server_->uri()), "");
        if (pricesOff()) {
            Settings settings;
            ASSERT_TRUE(settings.load());
            settings.fetch_prices = false;
            ASSERT_TRUE(settings.save());
        }
        ui::setLiteWidgetRectsEnabled(true);
    }

    // The wallet has what the server has, and no sync runs.
    bool synced() const {
        const WalletState& state = app_->state();
        return state.connected && !state.syncing && state.blocks == static_cast<int>(server_->tip_height());
    }

    // Frames until `text` is drawn; false after `seconds`.
    bool shows(const std::string& text, double seconds = kMustComeSeconds) {
        return stepUntil(
            [&] {
                watch({text});
                return !drawn(text).empty();
            },
            seconds);
    }

    // A new wallet, its backup left for later, synced with its first address. Its caller asserts
    // that it did not fail (ASSERT_NO_FATAL_FAILURE), and so does every caller of a step below.
    void createSkippingBackup() {
        ASSERT_TRUE(clickWidget("lite.create"));
        ASSERT_TRUE(stepUntil([&] { return app_->liteFirstRun().stage == ui::LiteFirstRunFlow::Backup; }))
            << app_->liteWallet()->lastOpenError();
        ASSERT_TRUE(clickWidget("lite.skip"));
        ASSERT_TRUE(clickWidget("lite.skip"));
        ASSERT_TRUE(stepUntil([&] { return synced() && !app_->state().shieldedAddresses.empty(); }));
    }

    // The zero seed restored through the first-run flow, synced to the simulator's tip.
    void restoreSynced(double seconds = kMustComeSeconds) {
        ASSERT_TRUE(clickWidget("lite.restore"));
        ASSERT_TRUE(clickWidget("lite.restore.seed"));
        type(kZeroSeed);
        ASSERT_TRUE(clickWidget("lite.restore.start"));
        ASSERT_TRUE(stepUntil([&] { return synced() && !app_->state().shieldedAddresses.empty(); }, seconds))
            << app_->liteWallet()->lastOpenError();
    }

    std::unique_ptr<sim::lightd::LightServer> server_;
};

}  // namespace zentara::test
