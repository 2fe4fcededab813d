// The controller over the real light library, against the light-server simulator on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <thread>

#include "lightlib/lightwallet/lightwallet.h"
#include "lightlib/lightwallet/prover/sapling_params.h"
#include "model/wallet_state.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/note/memo.h"
#include "support/memory_scan.h"
#include "tools/sim/lightd/server.h"
#include "util/paths.h"
#include "util/seed_phrase.h"
#include "wallet/lite_secret_text.h"
#include "wallet/lite_send_errors.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::wallet {
namespace {

using zentara::sim::lightd::LightServer;

LiteConnectionConfig configFor(const LightServer& server) {
    LiteConnectionConfig config;
    config.servers = {{server.uri(), "Local simulator", true}};
    config.preferredUrl = server.uri();
    return config;
}

// A controller over the library's own entries, and a watch on its bridge: the test waits for
// the last job holding the library to finish before the process ends.
struct Built {
    std::unique_ptr<LiteWalletController> controller;
    std::weak_ptr<LiteClientBridge> bridge;
};

Built build(const LightServer& server) {
    auto bridge = std::make_shared<LiteClientBridge>(builtinLiteEntries());
    Built built{std::make_unique<LiteWalletController>(bridge, configFor(server), LiteBuildCapabilities{}, true, false,
                                                       ""),
                bridge};
    return built;
}

bool released(const std::weak_ptr<LiteClientBridge>& bridge) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!bridge.expired()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Drives the controller as the application's frame loop does until `done` holds.
bool frameLoopUntil(LiteWalletController& controller, WalletState& state, const std::function<bool()>& done,
                    std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        controller.pollOpenOutcome();
        controller.pollLifecycleResult();
        LiteWalletSnapshot snapshot;
        if (controller.takeWalletSnapshot(snapshot)) snapshot.applyTo(state);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(LiteControllerWithLibrary, NewWalletSyncsReceivesSendsAndShowsAServerOutage) {
    auto server = std::make_unique<LightServer>();
    auto [controller, bridge] = build(*server);
    EXPECT_FALSE(controller->walletExists());
    ASSERT_TRUE(controller->createWalletAsync());
    WalletState state;
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        return !state.syncing && state.blocks == 120 && !state.shieldedAddresses.empty();
    })) << controller->lastOpenError() << " blocks " << state.blocks;
    EXPECT_TRUE(controller->walletExists());
    EXPECT_EQ(state.longestChain, 120);
    EXPECT_FALSE(state.connecting);

    const auto to = sapling::decodePaymentAddress("zs", state.shieldedAddresses.front().address);
    ASSERT_TRUE(to);
    server->queue_sapling_payment(*to, 1000000000, *sapling::Memo::fromText("hello"));
    server->mine_block();
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        return state.blocks == 121 && !state.transactions.empty();
    })) << "blocks " << state.blocks;
    EXPECT_DOUBLE_EQ(state.shieldedBalance, 10.0);
    EXPECT_EQ(state.transactions.front().type, "receive");
    EXPECT_EQ(state.transactions.front().memo, "hello");
    EXPECT_EQ(state.transactions.front().confirmations, 1);

    // In the balance at once, offered for sending only from the confirmation on which the library
    // can spend it; before that the library refuses, and says so in words the program reads.
    EXPECT_DOUBLE_EQ(state.shieldedAddresses.front().spendable, 0.0);
    for (int i = 0; i < kLiteSpendConfirmations - 2; ++i) server->mine_block();
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return state.blocks == 120 + kLiteSpendConfirmations - 1; }));
    EXPECT_DOUBLE_EQ(state.shieldedAddresses.front().balance, 10.0);
    EXPECT_DOUBLE_EQ(state.shieldedAddresses.front().spendable, 0.0) << "one confirmation short";
    ASSERT_TRUE(controller->sendTransaction({{{state.shieldedAddresses.front().address, 100000000, ""}}, ""}));
    LiteBroadcastResult refused;
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return controller->pollBroadcastResult(refused); }));
    EXPECT_EQ(refused.fate, SendFate::Failed);
    const LiteSendError error = classifyLiteSendError(refused.error);
    EXPECT_EQ(error.kind, LiteSendRefusal::InsufficientFunds) << refused.error;
    EXPECT_EQ(error.have, 0u);
    EXPECT_EQ(error.need, 100010000u);
    server->mine_block();
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return state.blocks == 120 + kLiteSpendConfirmations; }));
    EXPECT_DOUBLE_EQ(state.shieldedAddresses.front().spendable, 10.0);
    EXPECT_EQ(state.transactions.front().confirmations, kLiteSpendConfirmations);

    // A send to a second address of the wallet with a memo.
    server->mine_block();
    const LiteCommandResult second = controller->newAddress(true);
    ASSERT_TRUE(second.ok) << second.error;
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return state.blocks == 126; }));
    ASSERT_TRUE(controller->sendTransaction({{{second.output, 150000000, "thanks"}}, ""}));
    LiteBroadcastResult sent;
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return controller->pollBroadcastResult(sent); },
                               std::chrono::seconds(120)));
    ASSERT_TRUE(sent.sent()) << sent.error;
    EXPECT_EQ(sent.txid.size(), 64u);
    // To an address of the wallet itself: one row of the coins moved, where to, and the fee.
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        for (const auto& tx : state.transactions) {
            if (tx.type == "self" && tx.memo == "thanks" && tx.confirmations > 0) {
                EXPECT_EQ(tx.address, second.output);
                EXPECT_DOUBLE_EQ(tx.amount, 1.5);
                EXPECT_DOUBLE_EQ(tx.fee, 0.0001);
                return true;
            }
        }
        return false;
    })) << "the simulator mines a verified transaction at once";
    EXPECT_DOUBLE_EQ(state.totalBalance, 9.9999);

    server.reset();
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return state.connecting; }))
        << "a wallet whose server went away is not shown as synced";
    EXPECT_EQ(state.warmupText, kLiteServerUnreachableText);

    const auto start = std::chrono::steady_clock::now();
    controller.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(released(bridge));
}


// The send form open with a wallet open has the library decode its proving parameters ahead;
// they are let go once the form has been out of view for the pause, and when the controller ends.
// The seed phrase read on the controller's worker reaches the caller alone: once the caller
// wipes it, no copy of it is left in the process, neither the library's nor the reply's.
TEST(LiteControllerWithLibrary, AnExportedSeedLeavesNoCopyOnceTheCallerWipesIt) {
    LightServer server;
    auto [controller, bridge] = build(server);
    ASSERT_TRUE(controller->createWalletAsync());
    WalletState state;
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return controller->walletOpen(); }))
        << controller->lastOpenError();
    test::MemoryNeedle needle;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(controller->beginSeedExportAsync());
        LiteSeedExport exported;
        ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return controller->pollSeedExport(exported); }));
        ASSERT_TRUE(exported.ok) << exported.error;
        ASSERT_EQ(util::countWords(exported.seed), 24);
        if (round == 0) needle.addPhrase(exported.seed);
        secureWipeString(exported.seed);
    }
    const std::vector<std::string> found = needle.findInOwnMemory();
    EXPECT_TRUE(found.empty()) << found.size() << " copies, the first at " << found.front();
    controller.reset();
    EXPECT_TRUE(released(bridge));
}

// A passphrase is checked against the wallet's keys whether it is locked or not, and the check
// leaves it as it was: neither unlocked by the right passphrase nor locked by a wrong one. The
// seed the check opens is wiped where it was opened.
TEST(LiteControllerWithLibrary, APassphraseCheckLeavesTheLockAsItWas) {
    LightServer server;
    auto [controller, bridge] = build(server);
    ASSERT_TRUE(controller->createWalletAsync());
    WalletState state;
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return controller->walletOpen(); }))
        << controller->lastOpenError();
    test::MemoryNeedle needle;
    LiteSeedExport exported = controller->exportSeed();
    ASSERT_TRUE(exported.ok) << exported.error;
    needle.addPhrase(exported.seed);
    secureWipeString(exported.seed);
    std::string passphrase = "checked passphrase";
    ASSERT_TRUE(controller->encryptWallet(passphrase).ok);

    const auto check = [&](const char* typed) {
        std::string secret = typed;
        EXPECT_TRUE(controller->beginPassphraseCheckAsync(secret));
        EXPECT_TRUE(secret.empty()) << "the typed secret is wiped";
        bool matches = false;
        EXPECT_TRUE(frameLoopUntil(*controller, state, [&] { return controller->pollPassphraseCheck(matches); }));
        EXPECT_FALSE(controller->passphraseCheckBusy());
        return matches;
    };
    struct Case {
        bool unlockedBefore;
        const char* typed;
        bool matches;
    };
    for (const Case& c : {Case{false, "checked passphrasf", false}, Case{false, "checked passphrase", true},
                          Case{true, "checked passphrasf", false}, Case{true, "checked passphrase", true}}) {
        SCOPED_TRACE(std::string(c.typed) + (c.unlockedBefore ? ", unlocked" : ", locked"));
        if (c.unlockedBefore && controller->queryEncryptionStatus().locked) {
            std::string secret = "checked passphrase";
            ASSERT_TRUE(controller->unlockWallet(secret));
        }
        EXPECT_EQ(check(c.typed), c.matches);
        const LiteEncryptionStatus status = controller->queryEncryptionStatus();
        ASSERT_TRUE(status.ok) << status.error;
        EXPECT_EQ(status.locked, !c.unlockedBefore);
        if (!c.unlockedBefore) {
            const std::vector<std::string> found = needle.findInOwnMemory();
            EXPECT_TRUE(found.empty()) << found.size() << " copies, the first at " << found.front();
        }
    }
    std::string empty;
    EXPECT_FALSE(controller->beginPassphraseCheckAsync(empty)) << "an empty passphrase is no check";
    controller.reset();
    EXPECT_TRUE(released(bridge));
}

TEST(LiteControllerWithLibrary, TheSendFormHasTheProverDecodedAheadAndLetGoAfterIt) {
    LightServer server;
    auto [controller, bridge] = build(server);
    lightwallet::release_sapling_prover();
    const auto start = std::chrono::steady_clock::now();
    controller->noteSendForm(true, start);
    EXPECT_FALSE(lightwallet::sapling_prover_held()) << "no wallet open yet";

    ASSERT_TRUE(controller->createWalletAsync());
    WalletState state;
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return controller->walletOpen(); }))
        << controller->lastOpenError();
    controller->noteSendForm(true, start + std::chrono::seconds(1));
    EXPECT_TRUE(lightwallet::sapling_prover_held());
    EXPECT_TRUE(lightwallet::sapling_prover() != nullptr) << "the decode ahead is waited for, not repeated";

    const auto closed = start + std::chrono::seconds(2);
    controller->noteSendForm(false, closed);
    controller->noteSendForm(false, closed + LiteProverWarmth::kLetGoAfter - std::chrono::seconds(1));
    EXPECT_TRUE(lightwallet::sapling_prover_held()) << "kept for a return to the form";
    controller->noteSendForm(false, closed + LiteProverWarmth::kLetGoAfter);
    EXPECT_FALSE(lightwallet::sapling_prover_held());

    controller->noteSendForm(true, closed + LiteProverWarmth::kLetGoAfter * 2);
    EXPECT_TRUE(lightwallet::sapling_prover_held());
    controller.reset();
    EXPECT_FALSE(lightwallet::sapling_prover_held()) << "let go with the controller";
    EXPECT_TRUE(released(bridge));
}
}  // namespace
}  // namespace zentara::wallet

namespace zentara::wallet {
namespace {

constexpr const char* kZeroSeed =
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon art";

TEST(LiteControllerWithLibrary, RestoreEncryptsAndAReopenedWalletUnlocksAndLocks) {
    LightServer server;
    auto [controller, first] = build(server);
    LiteWalletRestoreRequest restore;
    restore.seedPhrase = kZeroSeed;
    restore.birthdayHeight = 100;
    restore.passphrase = "correct horse battery";
    ASSERT_TRUE(controller->beginRestoreWalletAsync(restore));
    WalletState state;
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        return state.encrypted && !state.syncing && state.blocks == 120;
    })) << controller->lastOpenError();
    EXPECT_TRUE(state.locked) << "an encrypted wallet starts locked";
    const std::string address = state.shieldedAddresses.at(0).address;

    // The light-server page rebuilds the controller; the next run opens the same file without the
    // passphrase, as the application does: it asks for it when it needs the keys. (An open that
    // carries the passphrase unlocks on a thread of its own, racing the first sync's save, which
    // locks an encrypted wallet again: which of the two comes last is up to the scheduler.)
    controller.reset();
    ASSERT_TRUE(released(first));
    auto [reopenedController, second] = build(server);
    controller = std::move(reopenedController);
    ASSERT_TRUE(controller->walletExists());
    ASSERT_TRUE(controller->beginOpenWalletAsync(LiteWalletOpenRequest{}));
    WalletState reopened;
    ASSERT_TRUE(frameLoopUntil(*controller, reopened, [&] {
        return controller->syncFinished() && reopened.encrypted && reopened.locked &&
               !reopened.shieldedAddresses.empty();
    })) << "sync finished " << controller->syncFinished() << ", encrypted " << reopened.encrypted << ", locked "
        << reopened.locked << ", " << reopened.shieldedAddresses.size() << " addresses";
    EXPECT_EQ(reopened.shieldedAddresses.front().address, address);

    std::string wrong = "wrong";
    EXPECT_FALSE(controller->unlockWallet(wrong));
    std::string passphrase = "correct horse battery";
    ASSERT_TRUE(controller->unlockWallet(passphrase));
    EXPECT_TRUE(passphrase.empty());
    LiteSeedExport seed = controller->exportSeed();
    ASSERT_TRUE(seed.ok) << seed.error;
    EXPECT_EQ(seed.seed, kZeroSeed);
    EXPECT_TRUE(controller->lockWallet());
    seed = controller->exportSeed();
    EXPECT_FALSE(seed.ok);
    EXPECT_EQ(seed.error, "Wallet is locked");
    controller.reset();
    EXPECT_TRUE(released(second));
}

namespace fs = std::filesystem;

fs::path walletFile(const char* extension = "dat") {
    return fs::path(util::getLiteWalletDir()) / (std::string("hollinzentaralite-wallet.") + extension);
}

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The wallet a file holds, as the library reads it; nothing when it does not read.
std::unique_ptr<lightwallet::LightWallet> walletIn(const fs::path& path) {
    const auto bytes = fileBytes(path);
    lightclient::LightClientConfig config;
    config.chain_name = "main";
    config.sapling_activation_height = 100;
    sapling::SpanReader reader(bytes);
    auto wallet = lightwallet::LightWallet::read(reader, config);
    if (!wallet) return nullptr;
    return std::move(wallet.value());
}

// Restores the zero seed without a passphrase and waits for the first sync and its save.
void restoreSynced(LiteWalletController& controller, WalletState& state) {
    LiteWalletRestoreRequest restore;
    restore.seedPhrase = kZeroSeed;
    restore.birthdayHeight = 100;
    ASSERT_TRUE(controller.beginRestoreWalletAsync(restore));
    ASSERT_TRUE(frameLoopUntil(controller, state, [&] {
        return controller.syncFinished() && state.blocks == 120 && !state.shieldedAddresses.empty();
    })) << controller.lastOpenError();
}

// The wrong balance of a server that sends no block headers and the tree after the block above
// the birthday: restored from the seed, the notes would sit one block's outputs off their places,
// the wallet's send would go unseen, and its payment and its change would both count. The restore
// drops that tree before it scans a block and builds its own from the activation height: every
// balance the controller hands on is the right one (or nothing yet), and the user hears why.
TEST(LiteControllerWithLibrary, ARestoreOnAWrongTreeWithoutHeadersNeverShowsTheWrongBalance) {
    LightServer server;
    {
        auto [controller, bridge] = build(server);
        WalletState state;
        restoreSynced(*controller, state);
        const auto to = sapling::decodePaymentAddress("zs", state.shieldedAddresses.front().address);
        ASSERT_TRUE(to);
        server.queue_sapling_payment(*to, 100'000'000);
        for (int i = 0; i < kLiteSpendConfirmations; ++i) server.mine_block();
        ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
            return !state.shieldedAddresses.empty() && state.shieldedAddresses.front().spendable == 1.0;
        }));
        ASSERT_TRUE(controller->sendTransaction({{{server.own_address(), 40'000'000, ""}}, ""}));
        LiteBroadcastResult sent;
        ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return controller->pollBroadcastResult(sent); },
                                   std::chrono::seconds(120)));
        ASSERT_TRUE(sent.sent()) << sent.error;
        ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
            return state.blocks == static_cast<int>(server.tip_height()) && state.totalBalance == 0.5999;
        })) << "the simulator mines the send at once; balance " << state.totalBalance;
        controller.reset();
        ASSERT_TRUE(released(bridge));
    }
    server.mine_block();
    fs::remove(walletFile());
    fs::remove(walletFile("dat.bak"));

    server.set_tree_state_fault(zentara::sim::lightd::TreeStateFault::NextBlocksTree);
    server.serve_without_headers("GetBlock");
    server.serve_without_headers("GetBlockRange");
    auto [controller, bridge] = build(server);
    LiteWalletRestoreRequest restore;
    restore.seedPhrase = kZeroSeed;
    restore.birthdayHeight = 115;
    ASSERT_TRUE(controller->beginRestoreWalletAsync(restore));
    WalletState state;
    std::set<double> shown;
    const int tip = static_cast<int>(server.tip_height());
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        shown.insert(state.totalBalance);
        shown.insert(state.shieldedBalance);
        for (const auto& address : state.shieldedAddresses) {
            shown.insert(address.balance);
            shown.insert(address.spendable);
        }
        return controller->syncFinished() && state.blocks == tip && state.totalBalance > 0.0;
    })) << controller->lastOpenError() << "; balance " << state.totalBalance << " at " << state.blocks;
    EXPECT_EQ(state.totalBalance, 0.5999);
    EXPECT_EQ(shown, (std::set<double>{0.0, 0.5999})) << "never 1.5999, the payment and its change";

    LiteWalletFileEvents events;
    bool told = false;
    while (controller->takeWalletFileEvents(events)) {
        if (!events.startTree) continue;
        told = true;
        EXPECT_EQ(events.startTree->height, 115u);
        EXPECT_EQ(events.startTree->scansFrom, 100u);
        EXPECT_FALSE(events.startTree->why.empty());
    }
    EXPECT_TRUE(told) << "the user hears why the scan starts at the activation height";
    controller.reset();
    EXPECT_TRUE(released(bridge));
}

// A server that names a tip above the blocks it sends: the wallet stays at the height it scanned,
// is not shown as synced, and the server is told as one sending bad data until its blocks come.
TEST(LiteControllerWithLibrary, ATipTheServerNeverDeliversIsNotShownAsSynced) {
    LightServer server;
    auto [controller, bridge] = build(server);
    WalletState state;
    restoreSynced(*controller, state);
    ASSERT_EQ(controller->serverHealth(), LiteServerHealth::Answering);
    server.set_tip_above_chain(10);
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        return controller->serverHealth() == LiteServerHealth::BadData && state.longestChain == 130;
    })) << "health " << static_cast<int>(controller->serverHealth()) << ", longest chain " << state.longestChain;
    EXPECT_EQ(state.blocks, 120) << "the height scanned";
    EXPECT_TRUE(state.syncing) << "not synced";
    EXPECT_LT(state.verificationProgress, 1.0);

    server.clear_faults();
    server.mine_block();
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        return controller->serverHealth() == LiteServerHealth::Answering && state.blocks == 121 && !state.syncing;
    })) << "health " << static_cast<int>(controller->serverHealth()) << " at " << state.blocks;
    controller.reset();
    EXPECT_TRUE(released(bridge));
}

TEST(LiteControllerWithLibrary, AConsoleEncryptIsInTheFileBeforeItIsReported) {
    LightServer server;
    auto [controller, bridge] = build(server);
    WalletState state;
    restoreSynced(*controller, state);
    const auto encrypted = [](const fs::path& path) {
        auto wallet = walletIn(path);
        return wallet && wallet->is_encrypted();
    };
    ASSERT_FALSE(encrypted(walletFile()));

    ASSERT_TRUE(controller->runConsoleCommand("encrypt two words"));
    LiteConsoleResult result;
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return controller->pollConsoleResult(result); }));
    EXPECT_TRUE(result.ok) << result.output;
    EXPECT_EQ(result.command, "encrypt");
    EXPECT_TRUE(encrypted(walletFile()));
    EXPECT_TRUE(encrypted(walletFile("dat.bak"))) << "no copy keeps the seed in clear";

    ASSERT_TRUE(controller->runConsoleCommand("decrypt two words"));
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return controller->pollConsoleResult(result); }));
    EXPECT_TRUE(result.ok) << result.output;
    EXPECT_FALSE(encrypted(walletFile()));
    controller.reset();
    EXPECT_TRUE(released(bridge));
}

// A folder with content at the backup's temporary name: the save after a scan moves it aside,
// writes the backup, and the program hears of it once.
TEST(LiteControllerWithLibrary, AFolderInTheWayOfASaveIsMovedAsideAndTold) {
    LightServer server;
    auto [controller, bridge] = build(server);
    WalletState state;
    restoreSynced(*controller, state);
    LiteWalletFileEvents events;
    while (controller->takeWalletFileEvents(events)) {
    }
    const fs::path inTheWay = walletFile("dat.bak.tmp");
    fs::create_directories(inTheWay);
    std::ofstream(inTheWay / "photo.jpg") << "the user's";
    ASSERT_TRUE(controller->startRescan());
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return controller->takeWalletFileEvents(events); }));
    ASSERT_EQ(events.movedAside.size(), 1u);
    EXPECT_EQ(events.movedAside[0].rfind(inTheWay.string() + ".kept-", 0), 0u) << events.movedAside[0];
    std::ifstream kept(fs::path(events.movedAside[0]) / "photo.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "the user's");
    EXPECT_TRUE(events.backupError.empty());
    // Told by the rescan's own save: the save after it may be writing its temporary file there now.
    EXPECT_FALSE(fs::is_directory(fs::symlink_status(inTheWay)));
    EXPECT_TRUE(walletIn(walletFile("dat.bak")));
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return controller->syncFinished(); }));
    EXPECT_FALSE(controller->takeWalletFileEvents(events)) << "told once";
    controller.reset();
    EXPECT_TRUE(released(bridge));
}

TEST(LiteControllerWithLibrary, AWalletWhoseFileIsLostOpensFromItsBackupAndSaysSo) {
    LightServer server;
    {
        auto [controller, bridge] = build(server);
        WalletState state;
        restoreSynced(*controller, state);
        ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return fs::exists(walletFile("dat.bak")); }));
        controller.reset();
        ASSERT_TRUE(released(bridge));
    }
    fs::remove(walletFile());

    auto [controller, bridge] = build(server);
    EXPECT_TRUE(controller->walletExists()) << "the backup is a wallet to open";
    ASSERT_TRUE(controller->openWalletAsync());
    WalletState state;
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return controller->walletOpen(); }))
        << controller->lastOpenError();
    LiteWalletFileEvents events;
    ASSERT_TRUE(controller->takeWalletFileEvents(events));
    EXPECT_EQ(events.restoredFrom, walletFile("dat.bak").string());
    EXPECT_TRUE(events.problem.empty());
    EXPECT_FALSE(controller->takeWalletFileEvents(events)) << "told once";
    EXPECT_TRUE(fs::exists(walletFile()));
    controller.reset();
    EXPECT_TRUE(released(bridge));
}

TEST(LiteControllerWithLibrary, TheSaveAtTheEndWritesWhatTheWalletLearntSinceTheLastSave) {
    LightServer server;
    auto [controller, bridge] = build(server);
    WalletState state;
    restoreSynced(*controller, state);
    EXPECT_EQ(controller->waitShutdownSave(std::chrono::milliseconds(0)),
              LiteWalletController::ShutdownSave::NotBegun);
    for (int i = 0; i < 3; ++i) server.mine_block();
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] { return state.blocks == 123; }));
    auto before = walletIn(walletFile());
    ASSERT_TRUE(before);
    EXPECT_EQ(before->last_block_height(), 120) << "the refresh cycles sync but do not save";

    ASSERT_TRUE(controller->beginShutdownSave());
    EXPECT_EQ(controller->waitShutdownSave(std::chrono::seconds(60)), LiteWalletController::ShutdownSave::Saved);
    auto after = walletIn(walletFile());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->last_block_height(), 123);
    controller.reset();
    EXPECT_TRUE(released(bridge));
}

}  // namespace
}  // namespace zentara::wallet

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "tools/sim/lightd/control.h"

namespace zentara::wallet {
namespace {

using zentara::sim::lightd::ControlChannel;

// Faults set the way a person sets them on a running simulator: over its control channel.
struct Faults {
    explicit Faults(LightServer& server) : control(server, 0), client("127.0.0.1", control.port()) {
        client.set_read_timeout(60, 0);
    }
    void set(const nlohmann::json& body) {
        const auto result = client.Post("/control/fault", body.dump(), "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
    }
    ControlChannel control;
    httplib::Client client;
};

// Far below the program's own, yet above any pause of a server that answers, however busy the
// machine.
constexpr std::chrono::seconds kSilenceThreshold{3};

Built buildWithThreshold(const LightServer& server, std::chrono::milliseconds threshold) {
    auto bridge = std::make_shared<LiteClientBridge>(builtinLiteEntries());
    LiteConnectionConfig config = configFor(server);
    config.serverSilenceThreshold = threshold;
    return Built{std::make_unique<LiteWalletController>(bridge, config, LiteBuildCapabilities{}, true, false, ""),
                 bridge};
}

// A server that stops answering leaves every call waiting for minutes; the watch says so once
// the (here shortened) threshold has passed, and the wallet recovers by itself when the server
// answers again.
TEST(LiteControllerWithLibrary, AStalledServerIsShownAndTheWalletRecoversWithIt) {
    LightServer server;
    Faults faults(server);
    auto [controller, bridge] = buildWithThreshold(server, kSilenceThreshold);
    ASSERT_TRUE(controller->createWalletAsync());
    WalletState state;
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        return controller->syncFinished() && state.blocks == 120 && !state.syncing;
    })) << controller->lastOpenError();
    ASSERT_TRUE(frameLoopUntil(*controller, state,
                               [&] { return controller->serverHealth() == LiteServerHealth::Answering; }));

    faults.set({{"fault", "stall"}});
    server.mine_block();
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        return controller->serverHealth() == LiteServerHealth::NotAnswering;
    })) << "a stalled server is shown as not answering";
    EXPECT_EQ(state.blocks, 120);

    faults.set({{"fault", "clear"}});
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        return controller->serverHealth() == LiteServerHealth::Answering && state.blocks == 121;
    }, std::chrono::seconds(120))) << "blocks " << state.blocks;

    controller.reset();
    EXPECT_TRUE(released(bridge));
}

// A server that keeps sending a forged block: the wallet keeps its blocks, is not shown as
// healthy, and follows the chain again once the server does.
TEST(LiteControllerWithLibrary, AForgedBlockIsShownAndTheWalletKeepsItsBlocks) {
    LightServer server;
    Faults faults(server);
    auto [controller, bridge] = buildWithThreshold(server, kSilenceThreshold);
    ASSERT_TRUE(controller->createWalletAsync());
    WalletState state;
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        return controller->syncFinished() && state.blocks == 120 && !state.syncing;
    })) << controller->lastOpenError();

    server.mine_block();
    server.mine_block();
    faults.set({{"fault", "forged_block"}, {"height", 121}});
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        return controller->serverHealth() != LiteServerHealth::Answering;
    })) << "a wallet stuck below a forged block is not shown as healthy";

    faults.set({{"fault", "clear"}});
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        return state.blocks == 122 && controller->serverHealth() == LiteServerHealth::Answering;
    }, std::chrono::seconds(180))) << "blocks " << state.blocks;

    controller.reset();
    EXPECT_TRUE(released(bridge));
}

// With its server gone the wallet still opens: the balance, history and addresses it had, its
// encryption (so no "encrypt first" advice), the seed after unlocking, and an offline mark; the
// sync starts when the server is back, without opening the wallet again.
TEST(LiteControllerWithLibrary, AWalletOpensOfflineAndSyncsWhenItsServerReturns) {
    LightServer server;
    Faults faults(server);
    std::string address;
    {
        auto [controller, bridge] = buildWithThreshold(server, kSilenceThreshold);
        LiteWalletRestoreRequest restore;
        restore.seedPhrase = kZeroSeed;
        restore.birthdayHeight = 100;
        restore.passphrase = "correct horse battery";
        ASSERT_TRUE(controller->beginRestoreWalletAsync(restore));
        WalletState state;
        ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
            return state.encrypted && controller->syncFinished() && state.blocks == 120 &&
                   !state.shieldedAddresses.empty();
        })) << controller->lastOpenError();
        address = state.shieldedAddresses.front().address;
        server.queue_sapling_payment(*sapling::decodePaymentAddress("zs", address), 1000000000,
                                     *sapling::Memo::fromText("kept"));
        server.mine_block();
        ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
            return state.blocks == 121 && state.shieldedBalance == 10.0;
        })) << "blocks " << state.blocks;
        controller.reset();
        ASSERT_TRUE(released(bridge)) << "the shutdown's save has run";
    }

    faults.set({{"fault", "cut"}});
    auto [controller, bridge] = buildWithThreshold(server, kSilenceThreshold);
    ASSERT_TRUE(controller->openWalletAsync());
    WalletState state;
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        return controller->walletOpen() && state.shieldedBalance == 10.0 && !state.transactions.empty() &&
               state.encrypted && controller->serverHealth() == LiteServerHealth::Offline;
    })) << controller->lastOpenError() << " balance " << state.shieldedBalance;
    EXPECT_TRUE(state.locked);
    EXPECT_EQ(state.shieldedAddresses.front().address, address);
    EXPECT_EQ(state.transactions.front().memo, "kept");
    std::string passphrase = "correct horse battery";
    ASSERT_TRUE(controller->unlockWallet(passphrase));
    const LiteSeedExport seed = controller->exportSeed();
    ASSERT_TRUE(seed.ok) << seed.error;
    EXPECT_EQ(seed.seed, kZeroSeed);

    server.mine_block();
    faults.set({{"fault", "regrow"}});
    ASSERT_TRUE(frameLoopUntil(*controller, state, [&] {
        return state.blocks == 122 && controller->serverHealth() == LiteServerHealth::Answering;
    }, std::chrono::seconds(120))) << "blocks " << state.blocks;
    EXPECT_EQ(state.shieldedBalance, 10.0);

    controller.reset();
    EXPECT_TRUE(released(bridge));
}

}  // namespace
}  // namespace zentara::wallet
