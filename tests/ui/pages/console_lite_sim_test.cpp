// The light console back end over the real light library and controller, against the
// light-server simulator on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "i18n/i18n.h"
#include "model/wallet_state.h"
#include "sapling/keys/key_encoding.h"
#include "tools/sim/lightd/server.h"
#include "ui/pages/console_lite.h"
#include "ui/pages/console_tab.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::ui {
namespace {

using zentara::sim::lightd::LightServer;

// Polls on the calling thread about every 20 ms, so the condition may itself do the work that
// moves things on, such as polling the controller. Time is checked before each call, hence a
// condition that comes true only after the limit counts as a failure.
bool until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A controller over the real library whose only server is `server`.
std::unique_ptr<wallet::LiteWalletController> controllerOn(const LightServer& server) {
    wallet::LiteConnectionConfig config;
    config.servers = {{server.uri(), "Local simulator", true}};
    // The same URI is both the sole entry and the preferred one, which leaves no other server to
    // choose.
    config.preferredUrl = server.uri();
    return std::make_unique<wallet::LiteWalletController>(std::make_shared<wallet::LiteClientBridge>(wallet::builtinLiteEntries()),
                                                          config, wallet::LiteBuildCapabilities{}, true, false, "");
}

TEST(LiteConsoleWithLibrary, ResultsSecretsAndARunWhileBusy) {
    // Declared before the controller, so that it is destroyed after it: locals go in reverse
    // order, and the controller still has its server while it shuts down.
    auto server = std::make_unique<LightServer>();
    wallet::LiteConnectionConfig config;
    config.servers = {{server->uri(), "Local simulator", true}};
    config.preferredUrl = server->uri();
    auto bridge = std::make_shared<wallet::LiteClientBridge>(wallet::builtinLiteEntries());
    // Observes the bridge without keeping it alive. Together with the reset of the test's own
    // pointer below, it lets the last check tell whether the controller's side has let go.
    std::weak_ptr<wallet::LiteClientBridge> watch = bridge;
    auto controller = std::make_unique<wallet::LiteWalletController>(bridge, config, wallet::LiteBuildCapabilities{},
                                                                     true, false, "");
    bridge.reset();
    ASSERT_TRUE(controller->createWalletAsync());
    WalletState state;
    // Opening is asynchronous and its results are fetched by polling, so each round polls the
    // outcome, then the lifecycle result, then copies a snapshot into the state if there is one.
    // The block count must be above zero as well, since a state that is merely not syncing says
    // nothing about having reached the server.
    ASSERT_TRUE(until([&] {
        controller->pollOpenOutcome();
        controller->pollLifecycleResult();
        wallet::LiteWalletSnapshot snapshot;
        if (controller->takeWalletSnapshot(snapshot)) snapshot.applyTo(state);
        return controller->walletOpen() && !state.syncing && state.blocks > 0;
    })) << controller->lastOpenError();

    LiteConsoleSources sources;
    // Captured by reference and asked at each call: the executor sees the controller and the sync
    // figures as they are then, not as they were when it was built.
    sources.controller = [&] { return controller.get(); };
    sources.sync = [&] { return LiteSyncFigures{state.syncing, state.verificationProgress, state.blocks, state.longestChain}; };
    LiteConsoleExecutor executor(sources);
    ConsoleTab console;
    // Plays the part of the drawing loop. The busy flag is read after the console was driven, so a
    // command may finish between the two; the extra drive after the wait collects output left by
    // that.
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
    // A reference, not a copy: the later size and back() checks see lines added by the commands
    // that follow.
    const auto& lines = console.lines();
    EXPECT_EQ(lines.back().channel, ConsoleChannel::JsonBracket);
    EXPECT_FALSE(lines.back().secret);

    const std::size_t before = lines.size();
    console.submitConsoleCommand(executor, "seed");
    frames();
    // More than one new line is required, because a single one could be the echo of the command
    // alone.
    ASSERT_GT(lines.size(), before + 1);
    EXPECT_TRUE(lines.back().secret);
    // The selection now spans the plain balance output and the seed, and one secret line in it is
    // enough for the whole selection to count as secret.
    console.selectAll();
    EXPECT_TRUE(console.selectionHasSecret());

    // A run from the reference window while sync still runs is answered, not dropped.
    console.submitConsoleCommand(executor, "sync");
    // The refusal can only be seen while the first command runs, so the test stops here if sync is
    // already over.
    ASSERT_TRUE(executor.isBusy());
    // The request is only handed over here; the next drive takes it up and, finding the executor
    // busy, prints the refusal.
    console.requestCommand("balance");
    console.driveBackEnd(executor);
    bool refused = false;
    for (const ConsoleLine& line : console.lines())
        refused = refused || line.text == "Error: A console command is still running — try again when it finishes.";
    EXPECT_TRUE(refused);
    // Lets sync end before the controller is taken away.
    frames();

    controller.reset();
    // Waits instead of checking once, since the last reference to the bridge may be dropped a
    // little after the controller is gone.
    EXPECT_TRUE(until([&] { return watch.expired(); }));
}

// The form the library's help documents reaches the library's send, and a send it refuses
// leaves an unlocked wallet unlocked (nothing was saved, and a save is what seals the keys).
TEST(LiteConsoleWithLibrary, TheDocumentedSendFormRunsAndARefusedSendKeepsTheUnlock) {
    auto server = std::make_unique<LightServer>();
    auto controller = controllerOn(*server);
    ASSERT_TRUE(controller->createWalletAsync());
    WalletState state;
    ASSERT_TRUE(until([&] {
        controller->pollOpenOutcome();
        controller->pollLifecycleResult();
        wallet::LiteWalletSnapshot snapshot;
        if (controller->takeWalletSnapshot(snapshot)) snapshot.applyTo(state);
        // Besides a finished sync, an address is needed: the send below calls front() on this
        // list, which is undefined for an empty one.
        return controller->walletOpen() && controller->syncFinished() && !state.shieldedAddresses.empty();
    })) << controller->lastOpenError();
    std::string passphrase = "console passphrase";
    ASSERT_TRUE(controller->encryptWallet(passphrase).ok);
    // Assigned afresh so that the unlock does not depend on what encryptWallet left in the string.
    passphrase = "console passphrase";
    ASSERT_TRUE(controller->unlockWallet(passphrase));
    // Establishes the unlocked state that the last check compares with; without it, that check
    // could not show that the send left the lock alone.
    ASSERT_FALSE(controller->queryEncryptionStatus().locked);

    LiteConsoleSources sources;
    sources.controller = [&] { return controller.get(); };
    LiteConsoleExecutor executor(sources);
    ConsoleTab console;
    // The new wallet has received nothing, so 100000 cannot be covered and the library must
    // refuse. The quoted memo with a blank in it makes the line use the full documented form.
    console.submitConsoleCommand(executor, "send " + state.shieldedAddresses.front().address + " 100000 \"hello there\"");
    ASSERT_TRUE(until([&] {
        console.driveBackEnd(executor);
        return !executor.isBusy();
    }));
    console.driveBackEnd(executor);
    std::string answer;
    for (const ConsoleLine& line : console.lines()) answer += line.text + "\n";
    // The funds message shows that the command got as far as the library's send. The JSON message
    // checked next would mean that the line had arrived without being turned into an array.
    EXPECT_NE(answer.find("Insufficient verified funds"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("Couldn't understand JSON"), std::string::npos) << answer;
    EXPECT_FALSE(controller->queryEncryptionStatus().locked) << "a refused send changes no lock state";
}

// A console send that the server answers with another transaction's id: the console prints the
// library's reply, which names the wallet's own transaction as one whose status is not known, and
// says so in the user's words; nothing reads "sent".
TEST(LiteConsoleWithLibrary, ASendWhoseStatusIsNotKnownIsNeverPrintedAsSent) {
    auto server = std::make_unique<LightServer>();
    auto controller = controllerOn(*server);
    ASSERT_TRUE(controller->createWalletAsync());
    WalletState state;
    // The snapshot is applied before the condition is asked, so the condition judges the newest
    // state. It is a parameter because the test waits twice: first for an address, later for
    // spendable funds.
    const auto refreshUntil = [&](const std::function<bool()>& done) {
        return until([&] {
            controller->pollOpenOutcome();
            controller->pollLifecycleResult();
            wallet::LiteWalletSnapshot snapshot;
            if (controller->takeWalletSnapshot(snapshot)) snapshot.applyTo(state);
            return done();
        }, std::chrono::seconds(120));
    };
    ASSERT_TRUE(refreshUntil([&] { return controller->walletOpen() && !state.shieldedAddresses.empty(); }))
        << controller->lastOpenError();
    const auto own = sapling::decodePaymentAddress("zs", state.shieldedAddresses.front().address);
    ASSERT_TRUE(own);
    // The payment is queued first so that the blocks mined next can carry it. Its 500000 covers
    // the 100000 sent below and leaves 400000 towards a fee.
    server->queue_sapling_payment(*own, 500000);
    for (int i = 0; i < 6; ++i) server->mine_block();
    ASSERT_TRUE(refreshUntil([&] { return !state.addresses.empty() && state.addresses.front().spendable > 0; }));
    // Set only once the funds are spendable and before the command is submitted, so it bears on
    // the one send under test.
    server->set_send_fault(zentara::sim::lightd::SendFault::OtherId);

    LiteConsoleSources sources;
    sources.controller = [&] { return controller.get(); };
    LiteConsoleExecutor executor(sources);
    ConsoleTab console;
    console.submitConsoleCommand(executor, "send " + server->own_address() + " 100000");
    ASSERT_TRUE(until([&] {
        console.driveBackEnd(executor);
        return !executor.isBusy();
    }, std::chrono::seconds(120)));
    console.driveBackEnd(executor);
    std::string answer;
    for (const ConsoleLine& line : console.lines()) answer += line.text + "\n";
    // The position is kept because the explanation must come after the status: the next search
    // starts from here, and an explanation printed earlier would not count.
    const std::size_t reply = answer.find("\"status\": \"unknown\"");
    ASSERT_NE(reply, std::string::npos) << answer;
    EXPECT_NE(answer.find(tr("send_status_unconfirmed"), reply), std::string::npos) << answer;
    // The quotes belong to the search, which makes it look for a JSON value and not for the word
    // in running text.
    EXPECT_EQ(answer.find("\"sent\""), std::string::npos) << answer;
    EXPECT_EQ(answer.find("Error: {"), std::string::npos) << "not told as failed either: " << answer;
    // Exactly one request: the unclear answer must not lead to a second broadcast.
    EXPECT_EQ(server->request_count("SendTransaction"), 1u);
}

}  // namespace
}  // namespace zentara::ui
