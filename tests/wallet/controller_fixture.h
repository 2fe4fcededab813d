#pragma once

// A controller over the fake library, and waits for its worker threads.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "support/test_env.h"
#include "wallet/fake_lite_library.h"
#include "wallet/lite_log_buffer.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::wallet::test {

using zentara::test::waitFor;

inline LiteConnectionConfig servers(std::vector<std::string> urls) {
    LiteConnectionConfig config;
    for (std::size_t i = 0; i < urls.size(); ++i) config.servers.push_back({urls[i], "S" + std::to_string(i), true});
    config.preferredUrl = urls.empty() ? "" : urls.front();
    return config;
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override { lib().reset(); }
    void TearDown() override {
        controller_.reset();
        // Detached jobs may still hold a bridge (any controller's that the test made, not only
        // the last): let them all finish before the test's frame goes and the next test's reset.
        if (bridgesMade_ > 0) {
            EXPECT_TRUE(lib().waitForShutdowns(bridgesMade_));
        }
    }
    static FakeLiteLibrary& lib() { return FakeLiteLibrary::instance(); }

    LiteWalletController& make(LiteConnectionConfig config = servers({"https://a.example"}),
                               bool rolloutDisabled = false, std::string message = {}) {
        ++bridgesMade_;
        controller_ = std::make_unique<LiteWalletController>(makeFakeBridge(), config, LiteBuildCapabilities{}, true,
                                                             rolloutDisabled, std::move(message));
        return *controller_;
    }
    // Opens the wallet through the open-or-create job and waits for its first sync pass.
    LiteWalletController& makeOpen(LiteConnectionConfig config = servers({"https://a.example"})) {
        auto& c = make(std::move(config));
        EXPECT_TRUE(c.openWalletAsync());
        EXPECT_TRUE(waitFor([&] { return !c.openBusy(); }));
        c.pollOpenOutcome();
        EXPECT_TRUE(c.walletOpen());
        EXPECT_TRUE(waitFor([&] { return c.syncFinished(); }));
        return c;
    }
    static std::vector<std::string> logSince(std::uint64_t count) {
        std::vector<std::string> lines;
        for (auto& line : liteLogLinesSince(LiteLogBuffer::instance().snapshot(), count,
                                            LiteLogBuffer::instance().appendedCount())) {
            lines.push_back(line.substr(10));
        }
        return lines;
    }
    static std::uint64_t logCount() { return LiteLogBuffer::instance().appendedCount(); }

    std::unique_ptr<LiteWalletController> controller_;
    int bridgesMade_ = 0;
};

}  // namespace zentara::wallet::test
