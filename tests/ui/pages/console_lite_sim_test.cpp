// The light console back end over the real light library and controller, against the
// light-server simulator on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "model/wallet_state.h"
#include "tools/sim/lightd/server.h"
#include "ui/pages/console_lite.h"
#include "ui/pages/console_tab.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::ui {
namespace {

using zentara::sim::lightd::LightServer;

bool until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(LiteConsoleWithLibrary, ResultsSecretsAndARunWhileBusy) {
    auto server = std::make_unique<LightServer>();
    wallet::LiteConnectionConfig config;
    config.servers = {{server->uri(), "Local simulator", true}};
    config.preferredUrl = server->uri();
    auto bridge = std::make_shared<wallet::LiteClientBridge>(wallet::builtinLiteEntries());
    std::weak_ptr<wallet::LiteClientBridge> watch = bridge;
    auto controller = std::make_unique<wallet::LiteWalletController>(bridge, config, wallet::LiteBuildCapabilities{},
                                                                     true, false, "");
    bridge.reset();
    ASSERT_TRUE(controller->createWalletAsync());
    WalletState state;
    ASSERT_TRUE(until([&] {
        controller->pollOpenOutcome();
        controller->pollLifecycleResult();
        wallet::LiteWalletSnapshot snapshot;
        if (controller->takeWalletSnapshot(snapshot)) snapshot.applyTo(state);
        return controller->walletOpen() && !state.syncing && state.blocks > 0;
    })) << controller->lastOpenError();

    LiteConsoleSources sources;
    sources.controller = [&] { return controller.get(); };
    sources.sync = [&] { return LiteSyncFigures{state.syncing, state.verificationProgress, state.blocks, state.longestChain}; };
    LiteConsoleExecutor executor(sources);
    ConsoleTab console;
    auto frames = [&] {
        ASSERT_TRUE(until([&] {
            console.driveBackEnd(executor);
            return !executor.isBusy();
        }));
        console.driveBackEnd(executor);
    };
    EXPECT_TRUE(executor.isReady());
    EXPECT_EQ(executor.statusLabel().text, "Connected");
    ASSERT_EQ(executor.statusLines().size(), 1u);

    console.submitConsoleCommand(executor, "balance");
    frames();
    const auto& lines = console.lines();
    EXPECT_EQ(lines.back().channel, ConsoleChannel::JsonBracket);
    EXPECT_FALSE(lines.back().secret);

    const std::size_t before = lines.size();
    console.submitConsoleCommand(executor, "seed");
    frames();
    ASSERT_GT(lines.size(), before + 1);
    EXPECT_TRUE(lines.back().secret);
    console.selectAll();
    EXPECT_TRUE(console.selectionHasSecret());

    // A run from the reference window while sync still runs is answered, not dropped.
    console.submitConsoleCommand(executor, "sync");
    ASSERT_TRUE(executor.isBusy());
    console.requestCommand("balance");
    console.driveBackEnd(executor);
    bool refused = false;
    for (const ConsoleLine& line : console.lines())
        refused = refused || line.text == "Error: A console command is still running — try again when it finishes.";
    EXPECT_TRUE(refused);
    frames();

    controller.reset();
    EXPECT_TRUE(until([&] { return watch.expired(); }));
}

// The form the library's help documents reaches the library's send, and a send it refuses
// leaves an unlocked wallet unlocked (nothing was saved, and a save is what seals the keys).
TEST(LiteConsoleWithLibrary, TheDocumentedSendFormRunsAndARefusedSendKeepsTheUnlock) {
    auto server = std::make_unique<LightServer>();
    wallet::LiteConnectionConfig config;
    config.servers = {{server->uri(), "Local simulator", true}};
    config.preferredUrl = server->uri();
    auto controller = std::make_unique<wallet::LiteWalletController>(
        std::make_shared<wallet::LiteClientBridge>(wallet::builtinLiteEntries()), config, wallet::LiteBuildCapabilities{},
        true, false, "");
    ASSERT_TRUE(controller->createWalletAsync());
    WalletState state;
    ASSERT_TRUE(until([&] {
        controller->pollOpenOutcome();
        controller->pollLifecycleResult();
        wallet::LiteWalletSnapshot snapshot;
        if (controller->takeWalletSnapshot(snapshot)) snapshot.applyTo(state);
        return controller->walletOpen() && controller->syncFinished() && !state.shieldedAddresses.empty();
    })) << controller->lastOpenError();
    std::string passphrase = "console passphrase";
    ASSERT_TRUE(controller->encryptWallet(passphrase).ok);
    passphrase = "console passphrase";
    ASSERT_TRUE(controller->unlockWallet(passphrase));
    ASSERT_FALSE(controller->queryEncryptionStatus().locked);

    LiteConsoleSources sources;
    sources.controller = [&] { return controller.get(); };
    LiteConsoleExecutor executor(sources);
    ConsoleTab console;
    console.submitConsoleCommand(executor, "send " + state.shieldedAddresses.front().address + " 100000 \"hello there\"");
    ASSERT_TRUE(until([&] {
        console.driveBackEnd(executor);
        return !executor.isBusy();
    }));
    console.driveBackEnd(executor);
    std::string answer;
    for (const ConsoleLine& line : console.lines()) answer += line.text + "\n";
    EXPECT_NE(answer.find("Insufficient verified funds"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("Couldn't understand JSON"), std::string::npos) << answer;
    EXPECT_FALSE(controller->queryEncryptionStatus().locked) << "a refused send changes no lock state";
}

}  // namespace
}  // namespace zentara::ui
