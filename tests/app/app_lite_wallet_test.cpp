// The App's light mode: the controller built behind the gate at start-up, and the per-frame
// step against the real light library and the light-server simulator.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/imgui_frame.h"
#include "app/test_waits.h"
#include "app_context.h"
#include "i18n/i18n.h"
#include "lightlib/lightwallet/key_derivation.h"
#include "lightlib/lightwallet/lightwallet.h"
#include "rpc/sapling_params.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/keys/zip32.h"
#include "sapling/parameters/catalogue.h"
#include "sapling/transparent/bip32.h"
#include "support/log_capture.h"
#include "support/short_send_deadline.h"
#include "support/test_env.h"
#include "tools/sim/lightd/server.h"
#include "ui/pages/send_amounts.h"
#include "ui/pages/send_source.h"
#include "ui/pages/send_submit.h"
#include "ui/widgets/notifications.h"
#include "util/format/amount_text.h"
#include "util/paths.h"
#include "wallet/lite_log_buffer.h"
#include "wallet/lite_send_errors.h"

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
    const auto end = std::chrono::steady_clock::now() + test::kMustCome;
    while (!library.expired()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Runs the update step as the frame loop does until `done` holds.
bool updateUntil(App& app, const std::function<bool()>& done, std::chrono::seconds limit = test::kMustCome) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        app.update();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Points the App's light wallet at the simulator, the only server it knows; `saved` writes the
// settings too, for a restart that must find it again.
void useSimulator(App& app, const sim::lightd::LightServer& server, bool saved = false) {
    auto& lite = app.settings()->lite_wallet;
    lite.servers = {{server.uri(), "Local simulator", true}};
    lite.sticky_server_url = server.uri();
    if (saved) {
        ASSERT_TRUE(app.settings()->save());
    }
    app.rebuildLiteWallet(true);
}

const char* const kPassphrase = "light passphrase";

// Creates a light wallet, encrypts it with kPassphrase once it is connected and `ready` holds,
// and waits until it is encrypted and locked.
void createEncryptedWallet(App& app, const std::function<bool()>& ready) {
    ASSERT_TRUE(app.liteWallet()->createWalletAsync());
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().connected && ready(); }))
        << app.liteWallet()->lastOpenError();
    std::string passphrase = kPassphrase;
    ASSERT_TRUE(app.liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().encrypted && app.state().locked; }));
}

// A start on the settings saved before, until the App has opened the encrypted wallet they name.
void openEncryptedWallet(App& app) {
    ASSERT_TRUE(app.init());
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().connected && app.state().encrypted; }))
        << app.liteWallet()->lastOpenError();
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
    useSimulator(app, server);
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

// The passphrase prompt is for a wallet that is found locked when it opens, once a run: a plain
// wallet the user encrypts (which locks it) is not asked about; the next start asks.
TEST_F(AppLiteWalletTest, OnlyAWalletFoundLockedWhenItOpensAsksForItsPassphrase) {
    sim::lightd::LightServer server;
    {
        App app;
        ASSERT_TRUE(app.init());
        ASSERT_NO_FATAL_FAILURE(useSimulator(app, server, true));
        ASSERT_NO_FATAL_FAILURE(createEncryptedWallet(app, [&] { return app.state().encryptionKnown; }));
        app.update();
        EXPECT_FALSE(app.liteUnlockRequested()) << "asked unasked after Encrypt";
        app.shutdownSync();
    }
    App restarted;
    ASSERT_NO_FATAL_FAILURE(openEncryptedWallet(restarted));
    EXPECT_TRUE(restarted.state().locked);
    EXPECT_TRUE(restarted.liteUnlockRequested());
    restarted.shutdownSync();
}

// Chats come from the wallet's seed: an encrypted wallet opened locked has none to give, and the
// chats load as soon as it is unlocked, whoever unlocks it; locked again, they go.
TEST_F(AppLiteWalletTest, ChatsLoadOnceAWalletOpenedLockedIsUnlocked) {
    sim::lightd::LightServer server;
    {
        App app;
        ASSERT_TRUE(app.init());
        ASSERT_NO_FATAL_FAILURE(useSimulator(app, server, true));
        ASSERT_NO_FATAL_FAILURE(createEncryptedWallet(app, [&] { return app.chatStoreRef().hasIdentity(); }));
        ASSERT_TRUE(updateUntil(app, [&] { return !app.chatStoreRef().hasIdentity(); }));
        app.shutdownSync();
    }
    App restarted;
    ASSERT_NO_FATAL_FAILURE(openEncryptedWallet(restarted));
    ASSERT_TRUE(restarted.state().locked);
    for (int frame = 0; frame < 20; ++frame) restarted.update();
    EXPECT_FALSE(restarted.chatStoreRef().hasIdentity());
    std::string passphrase = kPassphrase;
    ASSERT_TRUE(restarted.liteWallet()->unlockWallet(passphrase));
    bool unlockedAgain = false;
    EXPECT_TRUE(updateUntil(restarted, [&] {
        if (restarted.chatStoreRef().hasIdentity()) return true;
        // The save after the opening sync seals the keys again when it comes after the unlock.
        if (!unlockedAgain && restarted.liteWallet()->syncFinished() && restarted.state().locked) {
            unlockedAgain = true;
            std::string again = kPassphrase;
            restarted.liteWallet()->unlockWallet(again);
        }
        return false;
    })) << "the chats stay closed after the unlock";
    restarted.liteWallet()->lockWallet();  // refused when a save has sealed the keys already
    EXPECT_TRUE(updateUntil(restarted, [&] { return !restarted.chatStoreRef().hasIdentity(); }));
    restarted.shutdownSync();
}

// A restart reads the wallet's file before it has a picture of it: until its addresses and
// balances have come, the App says it is loading, so no page shows a wallet that looks empty.
TEST_F(AppLiteWalletTest, ARestartedWalletIsLoadingUntilItsAddressesAndBalancesHaveCome) {
    sim::lightd::LightServer server;
    std::string address;
    {
        App app;
        ASSERT_TRUE(app.init());
        ASSERT_NO_FATAL_FAILURE(useSimulator(app, server, true));
        ASSERT_TRUE(app.liteWallet()->createWalletAsync());
        ASSERT_TRUE(updateUntil(app, [&] { return !app.state().shieldedAddresses.empty(); }))
            << app.liteWallet()->lastOpenError();
        address = app.state().shieldedAddresses.front().address;
        app.shutdownSync();
    }
    App restarted;
    ASSERT_TRUE(restarted.init());
    int loadingFrames = 0;
    ASSERT_TRUE(updateUntil(restarted, [&] {
        const WalletState& state = restarted.state();
        if (restarted.liteWalletLoading()) {
            ++loadingFrames;
        } else {
            // Whatever the pages show now is the wallet's own picture.
            EXPECT_FALSE(state.shieldedAddresses.empty()) << "an empty wallet shown after a restart";
        }
        return !restarted.liteWalletLoading() && state.connected;
    })) << restarted.liteWallet()->lastOpenError();
    EXPECT_GT(loadingFrames, 0);
    EXPECT_EQ(restarted.state().shieldedAddresses.front().address, address);
    restarted.shutdownSync();
}

// The addresses a payment makes the wallet keep ahead are the wallet's from that moment: the
// list is the same before a restart and after it.
TEST_F(AppLiteWalletTest, TheAddressListIsTheSameBeforeAndAfterARestart) {
    sim::lightd::ServerOptions options;
    options.funds = 100000000000;
    sim::lightd::LightServer server(options);
    std::vector<std::string> before;
    {
        App app;
        ASSERT_TRUE(app.init());
        ASSERT_NO_FATAL_FAILURE(useSimulator(app, server, true));
        ASSERT_TRUE(app.liteWallet()->createWalletAsync());
        ASSERT_TRUE(updateUntil(app, [&] { return !app.state().shieldedAddresses.empty() && !app.state().syncing; }))
            << app.liteWallet()->lastOpenError();
        server.pay(app.state().shieldedAddresses.front().address, 100000000, "kept ahead");
        ASSERT_TRUE(updateUntil(app, [&] {
            return app.state().shieldedBalance > 0.99 && app.state().blocks == static_cast<int>(server.tip_height());
        }));
        // A refresh after the payment has been seen.
        const int seenAt = app.state().blocks;
        server.mine_block();
        ASSERT_TRUE(updateUntil(app, [&] { return app.state().blocks > seenAt; }));
        for (const AddressInfo& row : app.state().shieldedAddresses) before.push_back(row.address);
        app.shutdownSync();
    }
    App restarted;
    ASSERT_TRUE(restarted.init());
    ASSERT_TRUE(updateUntil(restarted, [&] {
        return !restarted.liteWalletLoading() && restarted.state().connected && !restarted.state().shieldedAddresses.empty();
    }));
    std::vector<std::string> after;
    for (const AddressInfo& row : restarted.state().shieldedAddresses) after.push_back(row.address);
    EXPECT_EQ(after, before);
    restarted.shutdownSync();
}

// The status bar's side of a server that goes away: the wallet opens anyway, marked offline in
// the user's language, and the mark goes once the server answers.
TEST_F(AppLiteWalletTest, AWalletOpensOfflineMarkedSoAndTheMarkGoesWhenTheServerReturns) {
    sim::lightd::LightServer server;
    auto owner = std::make_unique<App>();
    App& app = *owner;
    ASSERT_TRUE(app.init());
    useSimulator(app, server);
    ASSERT_TRUE(app.liteWallet()->createWalletAsync());
    ASSERT_TRUE(updateUntil(app, [&] {
        return app.state().connected && app.state().blocks == 120 && !app.state().syncing;
    })) << app.liteWallet()->lastOpenError();
    EXPECT_FALSE(app.state().connecting);

    server.cut();
    const auto first = app.liteWallet()->libraryHandle();
    app.rebuildLiteWallet(true);
    ASSERT_TRUE(released(first));
    const std::string offline = I18n::instance().translate("lite_server_offline");
    ASSERT_TRUE(updateUntil(app, [&] {
        return app.liteWallet()->walletOpen() && app.state().connecting && app.state().warmupText == offline;
    })) << app.liteWallet()->lastOpenError() << " / " << app.state().warmupText;
    EXPECT_TRUE(app.state().connected) << "the wallet is open";
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().encryptionKnown && !app.state().shieldedAddresses.empty(); }));

    server.regrow();
    ASSERT_TRUE(updateUntil(app, [&] { return !app.state().connecting && app.state().warmupText.empty(); }))
        << app.state().warmupText;
    const auto second = app.liteWallet()->libraryHandle();
    app.shutdownSync();
    owner.reset();
    EXPECT_TRUE(released(second));
}

}  // namespace
}  // namespace zentara

namespace zentara {
namespace {

using AppLiteModeTest = test::ImGuiContextTest;

// Settings that name the simulator as the only server, saved for the App about to start; no
// price fetches.
void saveSimulatorSettings(const sim::lightd::LightServer& server) {
    Settings settings;
    settings.fetch_prices = false;
    settings.lite_wallet.servers = {{server.uri(), "Local simulator", true}};
    settings.lite_wallet.sticky_server_url = server.uri();
    ASSERT_TRUE(settings.save());
}

wallet::LiteNote note(std::uint64_t value, std::optional<std::int64_t> block) {
    wallet::LiteNote made;
    made.value = value;
    made.createdInBlock = block;
    return made;
}

TEST_F(AppLiteModeTest, ChatNoteBudgetCountsNotesWithFiveConfirmations) {
    App app;
    ASSERT_TRUE(app.init());
    wallet::LiteWalletSnapshot snapshot;
    snapshot.hasNotes = true;
    snapshot.notes = {note(10000, 96), note(50000, 97), note(9999, 90), note(20000, std::nullopt), note(30000, 50)};
    snapshot.notes[4].pending = true;
    wallet::LiteNote spent = note(40000, 10);
    spent.unconfirmedSpent = true;
    wallet::LiteNote utxo = note(40000, 10);
    utxo.kind = wallet::LiteNoteKind::Utxo;
    snapshot.notes.push_back(spent);
    snapshot.notes.push_back(utxo);

    app.applyChatNoteBudget(snapshot);
    EXPECT_EQ(app.chatUsableNoteCount(), 4) << "at least 10000 mottis, unspent, shielded";
    EXPECT_EQ(app.chatReadyNoteCount(), 0) << "no tip known yet";

    snapshot.hasSync = true;
    snapshot.totalBlocks = 100;
    snapshot.hasBalances = true;
    snapshot.verifiedShieldedBalance = 60000;
    app.applyChatNoteBudget(snapshot);
    EXPECT_EQ(app.chatChainHeight(), 100);
    EXPECT_EQ(app.chatReadyNoteCount(), 1) << "block 96 has five confirmations at 100, block 97 four";
    EXPECT_EQ(app.chatSpendableMottis(), 60000);

    // A snapshot without its note list keeps the counts; the server's height serves without a sync.
    wallet::LiteWalletSnapshot info;
    info.hasInfo = true;
    info.latestBlockHeight = 101;
    app.applyChatNoteBudget(info);
    EXPECT_EQ(app.chatChainHeight(), 101);
    EXPECT_EQ(app.chatUsableNoteCount(), 4);
    EXPECT_EQ(app.countChatReadyNotes(snapshot), 2);
    app.shutdownSync();
}

TEST_F(AppLiteModeTest, WithoutAnOpenWalletSendsAddressesAndLocksAreRefusedAtOnce) {
    App app;
    ASSERT_TRUE(app.init());
    ASSERT_TRUE(app.lightMode());
    std::string sent;
    app.sendTransaction("", "zs1x", 1.0, 0.0001, "", [&](const SendOutcome& outcome) {
        EXPECT_EQ(outcome.fate, SendFate::Failed);
        sent = outcome.text;
    });
    EXPECT_EQ(sent, "A send is already in progress, or no wallet is open");
    std::string made = "unset";
    EXPECT_FALSE(app.canCreateAddresses());
    app.createNewZAddress([&](const std::string& address) { made = address; });
    EXPECT_EQ(made, "");
    EXPECT_FALSE(app.lockLiteWallet());
    app.shutdownSync();

    // Light mode switched off: the node's road, which has no node here.
    Settings settings;
    settings.load();
    settings.lite_wallet.rollout_override = "force_off";
    ASSERT_TRUE(settings.save());
    App node;
    ASSERT_TRUE(node.init());
    EXPECT_FALSE(node.lightMode());
    node.sendTransaction("", "zs1x", 1.0, 0.0001, "", [&](const SendOutcome& outcome) { sent = outcome.text; });
    EXPECT_EQ(sent, "Not connected");
    node.shutdownSync();
}

// The warning before a send through a server off this computer speaks of the set the light library
// proves with: silent when a parameter folder holds the published pair whole, shown otherwise (never
// for a server on this computer). Two small files stand in for the published pair (FIPS 180-2
// examples with their digests).
TEST_F(AppLiteModeTest, TheSendWarningFollowsTheParameterSetInUse) {
    namespace fs = std::filesystem;
    namespace params = sapling::parameters;
    static constexpr params::ParameterSet kStandIn{
        {"sapling-spend.params", 3, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"sapling-output.params", 56, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    App app;
    ASSERT_TRUE(app.init());
    EXPECT_EQ(app.sendConfirmWarning(), "") << "no wallet open, no server to send through";
    const fs::path folder = params::publishedFolders().front();
    const std::string remote = "https://lite.zentara.org:443";
    struct Case {
        const char* name;
        const char* spend;
        const char* output;
        bool warned;
    };
    const Case cases[] = {
        {"both files", "abc", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", false},
        {"output file missing", "abc", nullptr, true},
        {"output digest wrong", "abc", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopr", true},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder);
        test::writeFile(folder / "sapling-spend.params", c.spend);
        if (c.output) test::writeFile(folder / "sapling-output.params", c.output);
        params::ScopedPublishedSet pinned(kStandIn);
        const std::string warning = sendParamsWarning(remote);
        EXPECT_EQ(!warning.empty(), c.warned) << c.name << ": " << warning;
        if (c.warned) {
            EXPECT_EQ(warning.rfind("The network will refuse this send", 0), 0u) << c.name << ": " << warning;
            EXPECT_NE(warning.find(folder.string()), std::string::npos) << c.name;
        }
        EXPECT_EQ(sendParamsWarning("http://127.0.0.1:19067"), "") << c.name;
        // The App's parameter table names the same set.
        EXPECT_EQ(rpc::saplingParamTable().back().second,
                  c.warned ? params::carried().output.sha256 : kStandIn.output.sha256)
            << c.name;
    }
    app.shutdownSync();
}

TEST_F(AppLiteModeTest, NewAddressesArriveAtOnceAndAFailedSendReachesItsCaller) {
    sim::lightd::LightServer server;
    ASSERT_NO_FATAL_FAILURE(saveSimulatorSettings(server));
    App app;
    ASSERT_TRUE(app.init());
    ASSERT_TRUE(app.liteWallet()->createWalletAsync());
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().connected && !app.state().shieldedAddresses.empty(); }));
    EXPECT_TRUE(updateUntil(app, [&] { return app.state().encryptionKnown; }))
        << "the wallet's own answer lets the wallet pages show";
    EXPECT_FALSE(app.state().encrypted);

    std::string shielded;
    EXPECT_TRUE(app.canCreateAddresses());
    app.createNewZAddress([&](const std::string& address) { shielded = address; });
    ASSERT_EQ(shielded.rfind("zs1", 0), 0u) << "the callback has run before the call returns";
    EXPECT_EQ(app.state().shieldedAddresses.back().address, shielded);
    EXPECT_TRUE(app.state().shieldedAddresses.back().isMine);
    EXPECT_EQ(app.state().addresses.back().address, shielded);
    // Asked while a page draws (inside a frame, outside the update), the row and the callback
    // wait for the next update: the page's rows still point into the list.
    std::string whileDrawing;
    const std::size_t before = app.state().shieldedAddresses.size();
    const AddressInfo* storage = app.state().shieldedAddresses.data();
    {
        test::HeadlessFrame frame;
        app.createNewZAddress([&](const std::string& address) { whileDrawing = address; });
        EXPECT_TRUE(whileDrawing.empty());
        EXPECT_EQ(app.state().shieldedAddresses.size(), before);
        EXPECT_EQ(app.state().shieldedAddresses.data(), storage);
    }
    app.update();
    ASSERT_EQ(whileDrawing.rfind("zs1", 0), 0u);
    EXPECT_TRUE(updateUntil(app, [&] {
        const auto& rows = app.state().shieldedAddresses;
        return std::any_of(rows.begin(), rows.end(), [&](const AddressInfo& row) { return row.address == whileDrawing; });
    }));
    std::string transparent;
    app.createNewTAddress([&](const std::string& address) { transparent = address; });
    ASSERT_FALSE(transparent.empty());
    EXPECT_EQ(app.state().transparentAddresses.back().address, transparent);
    EXPECT_EQ(app.state().transparentAddresses.back().type, "transparent");

    // Nothing is mined to a light wallet: a payment to an address marked as mining stays a
    // receipt, snapshot after snapshot, and so does one that came before the mark.
    app.setAddressMining(shielded, true);
    EXPECT_TRUE(app.isMiningAddress(shielded));
    const auto to = sapling::decodePaymentAddress("zs", shielded);
    ASSERT_TRUE(to);
    server.queue_sapling_payment(*to, 50000000);
    server.mine_block();
    ASSERT_TRUE(updateUntil(app, [&] {
        const auto& txs = app.state().transactions;
        return !txs.empty() && txs.front().address == shielded;
    }));
    EXPECT_EQ(app.state().transactions.front().type, "receive");
    app.setAddressMining(shielded, false);
    EXPECT_EQ(app.state().transactions.front().type, "receive");
    app.setAddressMining(shielded, true);
    EXPECT_EQ(app.state().transactions.front().type, "receive");
    const std::size_t rows = app.state().transactions.size();
    server.mine_block();
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().blocks == static_cast<int>(server.tip_height()); }));
    ASSERT_EQ(app.state().transactions.size(), rows);
    EXPECT_EQ(app.state().transactions.front().type, "receive");

    // Nothing to spend yet: the library refuses, and the send page hears it once.
    int calls = 0;
    std::string error;
    app.sendTransaction("", shielded, 1.5, 0.0001, "thanks", [&](const SendOutcome& outcome) {
        ++calls;
        EXPECT_EQ(outcome.fate, SendFate::Failed);
        error = outcome.text;
    });
    ASSERT_TRUE(updateUntil(app, [&] { return calls > 0; }));
    // In ZNTA and words, never the library's mottis and type names; the log keeps its own text.
    EXPECT_EQ(error, "Not enough spendable funds: 0.00000000 ZNTA can be spent now, and this send needs 1.50010000 ZNTA "
                     "with its fee. Funds you receive can be spent once they have 5 confirmations.");
    EXPECT_EQ(error.find("Amount("), std::string::npos);
    EXPECT_TRUE(logHas("Send/shield failed: Insufficient verified funds (have 0, need Amount(150010000)). NOTE: funds "
                       "need 4 confirmations before they can be spent."));
    for (int i = 0; i < 20; ++i) app.update();
    EXPECT_EQ(calls, 1);
    app.shutdownSync();
}

// The light library derives no key from the seed of an encrypted wallet, locked or unlocked:
// the App offers no creation then, says why in the user's words, and a request that reaches the
// library anyway (its picture not come yet) is refused the same way, logged as a refusal.
TEST_F(AppLiteModeTest, AnEncryptedWalletMakesNoNewAddressAndSaysWhereTheEncryptionIsRemoved) {
    sim::lightd::LightServer server;
    ASSERT_NO_FATAL_FAILURE(saveSimulatorSettings(server));
    test::LogCapture log;
    App app;
    ASSERT_TRUE(app.init());
    ASSERT_NO_FATAL_FAILURE(createEncryptedWallet(app, [&] { return app.state().encryptionKnown; }));
    const std::size_t shielded = app.state().shieldedAddresses.size();
    const std::size_t transparent = app.state().transparentAddresses.size();
    const std::string reason =
        "An encrypted wallet makes no new addresses, not even while it is unlocked. Remove the encryption first "
        "(Settings \xE2\x86\x92 Node & Security \xE2\x86\x92 Remove encryption); you can encrypt the wallet again "
        "afterwards.";

    const auto attempt = [&](bool shielded, const char* when) {
        SCOPED_TRACE(when);
        ui::Notifications::instance().history.clear();
        int calls = 0;
        std::string made = "unset";
        const auto callback = [&](const std::string& address) {
            ++calls;
            made = address;
        };
        if (shielded) {
            app.createNewZAddress(callback);
        } else {
            app.createNewTAddress(callback);
        }
        app.update();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(made, "");
        ASSERT_FALSE(ui::Notifications::instance().history.empty());
        EXPECT_EQ(ui::Notifications::instance().history.back().message, reason);
    };
    EXPECT_FALSE(app.canCreateAddresses());
    EXPECT_EQ(app.newAddressBlockReason(), reason);
    attempt(true, "locked");

    std::string secret = kPassphrase;
    ASSERT_TRUE(app.liteWallet()->unlockWallet(secret));
    ASSERT_TRUE(updateUntil(app, [&] { return !app.state().locked; }));
    EXPECT_FALSE(app.canCreateAddresses()) << "unlocked for spending, still encrypted";
    EXPECT_EQ(app.newAddressBlockReason(), reason);
    attempt(false, "unlocked");

    // Before the wallet's picture says it is encrypted, the request reaches the library.
    app.state().encryptionKnown = false;
    app.state().encrypted = false;
    EXPECT_EQ(app.newAddressBlockReason(), "");
    attempt(true, "asked of the library");
    // Unlocked it refuses the key, locked again by a save in between it says it is locked.
    EXPECT_TRUE(logHas("New address refused: Error creating new address: Error: Can't add key while wallet is "
                       "encrypted") ||
                logHas("New address refused: Wallet is locked"));
    EXPECT_TRUE(log.has("[App] New shielded address refused: "));

    ASSERT_TRUE(updateUntil(app, [&] { return app.state().encryptionKnown && app.state().encrypted; }));
    EXPECT_EQ(app.state().shieldedAddresses.size(), shielded);
    EXPECT_EQ(app.state().transparentAddresses.size(), transparent);
    for (const std::string& line : log.messages()) {
        EXPECT_EQ(line.find("Created new"), std::string::npos) << line;
    }
    app.shutdownSync();
}

namespace fs = std::filesystem;

fs::path liteWalletFile(const char* extension = "dat") {
    return fs::path(util::getLiteWalletDir()) / (std::string("hollinzentaralite-wallet.") + extension);
}

// The height of the last block the wallet file holds, as the light library reads it; -1 when it
// does not read.
std::int32_t fileHeight(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    lightclient::LightClientConfig config;
    config.chain_name = "main";
    config.sapling_activation_height = 100;
    sapling::SpanReader reader(bytes);
    auto wallet = lightwallet::LightWallet::read(reader, config);
    return wallet ? wallet.value()->last_block_height() : -1;
}

// A new light wallet on the simulator's chain, synced to its tip of 120.
void createSyncedWallet(App& app, const sim::lightd::LightServer& server) {
    ASSERT_TRUE(app.init());
    useSimulator(app, server);
    ASSERT_TRUE(app.liteWallet()->createWalletAsync());
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().blocks == 120 && app.liteWallet()->syncFinished(); }));
}

TEST_F(AppLiteModeTest, AWalletWhoseFileIsLostOpensFromItsBackupAndTheUserIsToldOnce) {
    sim::lightd::LightServer server;
    {
        auto owner = std::make_unique<App>();
        ASSERT_TRUE(owner->init());
        useSimulator(*owner, server);
        ASSERT_TRUE(owner->liteWallet()->createWalletAsync());
        ASSERT_TRUE(updateUntil(*owner, [&] {
            return owner->state().blocks == 120 && fs::exists(liteWalletFile("dat.bak"));
        })) << owner->liteWallet()->lastOpenError();
        EXPECT_EQ(owner->fileNotices().current(), nullptr);
        const auto library = owner->liteWallet()->libraryHandle();
        owner->shutdownSync();
        owner.reset();
        ASSERT_TRUE(released(library));
    }
    fs::remove(liteWalletFile());

    App app;
    ASSERT_TRUE(app.init());
    useSimulator(app, server);
    ASSERT_TRUE(updateUntil(app, [&] { return app.liteWallet()->walletOpen(); }))
        << "the start-up opens the wallet from its backup: " << app.liteWallet()->lastOpenError();
    ASSERT_TRUE(updateUntil(app, [&] { return app.fileNotices().current() != nullptr; }));
    const FileNotice& notice = *app.fileNotices().current();
    EXPECT_EQ(notice.title, I18n::instance().translate("lite_backup_restored_title"));
    EXPECT_EQ(notice.message, I18n::instance().translate("lite_backup_restored_missing"));
    EXPECT_EQ(notice.paths, std::vector<std::string>{liteWalletFile("dat.bak").string()});
    EXPECT_EQ(app.fileNotices().waiting(), 1u);
    EXPECT_TRUE(fs::exists(liteWalletFile()));
    for (int i = 0; i < 20; ++i) app.update();
    EXPECT_EQ(app.fileNotices().waiting(), 1u) << "told once";
    app.shutdownSync();
}

// Neither the wallet file nor its backup can be read: the user is told once, in plain words and
// not with the library's text, where the copies are; the tries that follow keep no new copy;
// the notice's offer leads to the restore from the seed phrase.
TEST_F(AppLiteModeTest, AWalletNeitherOfWhoseFilesCanBeReadIsToldOnceWithTheRestoreOffered) {
    sim::lightd::LightServer server;
    fs::create_directories(util::getLiteWalletDir());
    std::ofstream(liteWalletFile()).flush();
    std::ofstream(liteWalletFile("dat.bak")).flush();
    ui::Notifications::instance().history.clear();

    App app;
    ASSERT_TRUE(app.init());
    useSimulator(app, server);
    ASSERT_TRUE(updateUntil(app, [&] { return app.fileNotices().current() != nullptr; }))
        << app.liteWallet()->lastOpenError();
    const std::string error = app.liteWallet()->lastOpenError();
    const FileNotice notice = *app.fileNotices().current();
    EXPECT_EQ(notice.title, I18n::instance().translate("lite_wallet_unreadable_title"));
    EXPECT_EQ(notice.action, FileNotice::Action::RestoreFromSeed);
    const auto folder = util::getLiteWalletDir();
    ASSERT_EQ(notice.paths.size(), 2u);
    for (const auto& path : notice.paths) {
        EXPECT_TRUE(fs::equivalent(fs::path(path).parent_path(), folder)) << path;
        EXPECT_TRUE(fs::exists(path)) << path;
    }
    for (const auto& entry : ui::Notifications::instance().history) {
        EXPECT_EQ(entry.message.find("failed to fill whole buffer"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("Neither the wallet file"), std::string::npos) << entry.message;
    }
    EXPECT_EQ(liteOpenFailureText(error), I18n::instance().translate("lite_wallet_unreadable_short"));
    // Why, in the user's words; the library's own text stays in the diagnostics.
    const auto tr = [](const char* key) { return std::string(I18n::instance().translate(key)); };
    EXPECT_EQ(notice.details, tr("lite_unreadable_wallet_file") + ": " + tr("lite_unreadable_empty") + "; " +
                                  tr("lite_unreadable_backup") + ": " + tr("lite_unreadable_empty"));
    EXPECT_NE(app.buildDiagnosticsReport().find("light wallet open error: " + error), std::string::npos);

    // Tried again, as the automatic open does: the same answer, no new copy, no second notice.
    const auto count = [&] { return std::distance(fs::directory_iterator(folder), fs::directory_iterator()); };
    const auto files = count();
    ASSERT_TRUE(app.liteWallet()->openWalletAsync());
    ASSERT_TRUE(updateUntil(app, [&] { return !app.liteWallet()->openBusy(); }));
    app.update();
    EXPECT_EQ(app.liteWallet()->lastOpenError(), error);
    EXPECT_EQ(count(), files);
    EXPECT_EQ(app.fileNotices().waiting(), 1u);
    EXPECT_EQ(std::ifstream(liteWalletFile()).peek(), std::char_traits<char>::eof()) << "left as it was";

    app.takeFileNoticeAction();
    EXPECT_TRUE(app.fileNotices().empty());
    EXPECT_EQ(app.liteFirstRun().stage, ui::LiteFirstRunFlow::Restore);
    app.shutdownSync();
}

TEST_F(AppLiteModeTest, QuittingSavesWhatTheLightWalletLearntSinceItsLastSave) {
    sim::lightd::LightServer server;
    App app;
    ASSERT_NO_FATAL_FAILURE(createSyncedWallet(app, server));
    for (int i = 0; i < 2; ++i) server.mine_block();
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().blocks == 122; }));
    ASSERT_EQ(fileHeight(liteWalletFile()), 120);

    test::LogCapture log;
    app.beginShutdown();
    const auto until = std::chrono::steady_clock::now() + test::kMustCome;
    while (!app.isShutdownComplete() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(app.isShutdownComplete());
    app.shutdownSync();
    // Checked before the App goes: the program leaves without destructors.
    EXPECT_EQ(fileHeight(liteWalletFile()), 122);
    EXPECT_TRUE(log.has("Saving the light wallet before exit"));
    EXPECT_TRUE(log.has("Light wallet saved"));
}

// A copy kept aside while the wallet was plain still holds its seed in the clear once the wallet
// is encrypted: the user is told which, and the copy goes only when the user chooses to delete it.
TEST_F(AppLiteModeTest, EncryptingTellsWhichPlainCopiesRemainAndDeletesThemOnlyWhenAsked) {
    sim::lightd::LightServer server;
    App app;
    ASSERT_NO_FATAL_FAILURE(createSyncedWallet(app, server));
    const fs::path copy = liteWalletFile("dat.corrupt-1700000000");
    fs::copy_file(liteWalletFile(), copy);

    std::string passphrase = "two words";
    ASSERT_TRUE(app.liteWallet()->beginPassphraseActionAsync(
        wallet::LiteWalletController::PassphraseAction::Encrypt, passphrase));
    ASSERT_TRUE(updateUntil(app, [&] { return app.fileNotices().current() != nullptr; }));
    const FileNotice& notice = *app.fileNotices().current();
    EXPECT_EQ(notice.title, I18n::instance().translate("plain_copies_title"));
    EXPECT_EQ(notice.paths, std::vector<std::string>{copy.string()});
    EXPECT_EQ(notice.action, FileNotice::Action::DeletePlainCopies);
    for (int i = 0; i < 20; ++i) app.update();
    EXPECT_TRUE(fs::exists(copy)) << "nothing is deleted before the user chooses it";
    EXPECT_EQ(app.fileNotices().waiting(), 1u);

    app.takeFileNoticeAction();
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(app.fileNotices().empty());
    EXPECT_TRUE(fs::exists(liteWalletFile()));
    app.shutdownSync();
}

// A send the network refused for its shielded requirements: the user is offered the rescan from
// the wallet's birthday, which takes the server's tree state there again and scans from it.
TEST_F(AppLiteModeTest, ASendRefusedForItsShieldedRequirementsOffersTheRescanFromTheBirthday) {
    sim::lightd::LightServer server;
    App app;
    ASSERT_NO_FATAL_FAILURE(createSyncedWallet(app, server));

    app.offerRescanAfterRefusedSend("Insufficient verified funds (have 0, need Amount(10000)).");
    EXPECT_TRUE(app.fileNotices().empty()) << "another refusal offers nothing";
    const std::string refusal =
        "Error: SendResponse { error_code: -26, error_message: \"18: bad-txns-shielded-requirements-not-met\" }";
    app.offerRescanAfterRefusedSend(refusal);
    ASSERT_NE(app.fileNotices().current(), nullptr);
    EXPECT_EQ(app.fileNotices().current()->title, I18n::instance().translate("chain_view_title"));
    EXPECT_EQ(app.fileNotices().current()->libraryWords, refusal);
    EXPECT_TRUE(app.fileNotices().current()->details.empty()) << "the network's words are for the log";
    EXPECT_EQ(app.fileNotices().current()->action, FileNotice::Action::RescanFromBirthday);

    const std::size_t asked = server.request_count("GetTreeState");
    ASSERT_TRUE(updateUntil(app, [&] { return app.liteWallet()->syncFinished(); }));
    app.takeFileNoticeAction();
    EXPECT_TRUE(app.fileNotices().empty());
    EXPECT_TRUE(logHas("Block re-download (rescan) started"));
    ASSERT_TRUE(updateUntil(app, [&] { return server.request_count("GetTreeState") > asked; }))
        << "the rescan takes the tree state at the birthday again";
    ASSERT_TRUE(updateUntil(app, [&] { return app.liteWallet()->syncFinished(); }));
    EXPECT_EQ(app.state().blocks, 120);
    app.shutdownSync();
}

// What a send does to the App: its outcome as the send page hears it, once.
struct SendAnswer {
    bool answered = false;
    bool ok = false;
    std::string text;  // the transaction id when sent, else the words
    SendFate fate = SendFate::Failed;
    std::string txid;
};

App::SendCallback answerInto(SendAnswer& answer) {
    return [&answer](const SendOutcome& outcome) {
        answer = {true, outcome.sent(), outcome.sent() ? outcome.txid : outcome.text, outcome.fate, outcome.txid};
    };
}

SendAnswer sendAndWait(App& app, const std::string& from, const std::string& to, double amount = 0.1) {
    SendAnswer outcome;
    app.sendTransaction(from, to, amount, 0.0001, "", answerInto(outcome));
    updateUntil(app, [&] { return outcome.answered; }, std::chrono::seconds(180));
    return outcome;
}

// A new light wallet on the simulator, in settings saved for a restart, paid `mottis` to its first
// address, which five blocks confirm; that address in `own`.
void createFundedWallet(App& app, sim::lightd::LightServer& server, std::uint64_t mottis, std::string& own) {
    ASSERT_TRUE(app.init());
    ASSERT_NO_FATAL_FAILURE(useSimulator(app, server, true));
    ASSERT_TRUE(app.liteWallet()->createWalletAsync());
    ASSERT_TRUE(updateUntil(app, [&] { return !app.state().shieldedAddresses.empty(); }))
        << app.liteWallet()->lastOpenError();
    own = app.state().shieldedAddresses.front().address;
    const auto to = sapling::decodePaymentAddress("zs", own);
    ASSERT_TRUE(to);
    server.queue_sapling_payment(*to, mottis);
    for (int i = 0; i < 5; ++i) server.mine_block();
    const int tip = static_cast<int>(server.tip_height());
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().blocks == tip && app.liteWallet()->syncFinished(); }));
}

// A refusal for the shielded requirements that comes again after the rescan from the birthday
// (a server whose trees are wrong yet agree with each other and with its blocks passes every
// check the wallet can make; here the server's answer to the sends is scripted): the rescan from
// the birthday takes the server's tree state again, so the scan from the Sapling activation
// height is offered instead, after a restart too, which takes no tree state, and after it the
// send goes.
TEST_F(AppLiteModeTest, ARefusalTheRescanFromTheBirthdayLeftOffersTheScanThatTakesNoTreeState) {
    sim::lightd::LightServer server;
    const auto refuseNextSend = [&] { server.set_send_reply(-26, "18: bad-txns-shielded-requirements-not-met"); };
    const auto takeOffer = [&](App& app, FileNotice::Action expected) {
        ASSERT_NE(app.fileNotices().current(), nullptr);
        EXPECT_EQ(app.fileNotices().current()->action, expected);
        ASSERT_TRUE(updateUntil(app, [&] { return app.liteWallet()->syncFinished(); }));
        app.takeFileNoticeAction();
        EXPECT_TRUE(app.fileNotices().empty());
        ASSERT_FALSE(app.liteWallet()->syncFinished()) << "the rescan runs";
        ASSERT_TRUE(updateUntil(app, [&] { return app.liteWallet()->syncFinished(); }));
    };
    std::string own;
    {
        App app;
        ASSERT_NO_FATAL_FAILURE(createFundedWallet(app, server, 50000000, own));

        refuseNextSend();
        SendAnswer sent = sendAndWait(app, own, server.own_address());
        ASSERT_TRUE(sent.answered);
        EXPECT_FALSE(sent.ok);
        // The send page shows the refusal above Confirm & Send until the rescan begins.
        ui::ApplySendResult(ui::SharedSendForm(), SendOutcome::failed(sent.text), 1.0);
        ASSERT_FALSE(ui::SharedSendForm().resultText.empty());
        ASSERT_NO_FATAL_FAILURE(takeOffer(app, FileNotice::Action::RescanFromBirthday));
        EXPECT_TRUE(ui::SharedSendForm().resultText.empty()) << "the refusal spoke of the chain before the rescan";
        EXPECT_EQ(app.settings()->lite_wallet.chain_view_rescanned_wallet.size(), 64u);

        refuseNextSend();
        sent = sendAndWait(app, own, server.own_address());
        ASSERT_TRUE(sent.answered);
        EXPECT_FALSE(sent.ok) << "refused again after the rescan from the birthday";
        ASSERT_NE(app.fileNotices().current(), nullptr);
        EXPECT_EQ(app.fileNotices().current()->action, FileNotice::Action::RescanFromActivation);
        EXPECT_EQ(app.fileNotices().current()->message, I18n::instance().translate("chain_view_full_msg"));
        app.shutdownSync();
    }

    App restarted;
    ASSERT_TRUE(restarted.init());
    ASSERT_TRUE(updateUntil(restarted, [&] {
        return restarted.state().connected && restarted.state().blocks == 125 && restarted.liteWallet()->syncFinished();
    })) << restarted.liteWallet()->lastOpenError();
    refuseNextSend();
    SendAnswer sent = sendAndWait(restarted, own, server.own_address());
    ASSERT_TRUE(sent.answered);
    EXPECT_FALSE(sent.ok);
    const std::size_t treeStates = server.request_count("GetTreeState");
    ASSERT_NO_FATAL_FAILURE(takeOffer(restarted, FileNotice::Action::RescanFromActivation));
    EXPECT_EQ(server.request_count("GetTreeState"), treeStates) << "the scan took no tree state";
    EXPECT_TRUE(logHas("Block re-download from the Sapling activation height (rescan without a tree state) started"));

    sent = sendAndWait(restarted, own, server.own_address());
    ASSERT_TRUE(sent.answered);
    EXPECT_TRUE(sent.ok) << sent.text;
    EXPECT_EQ(sent.text.size(), 64u) << "the transaction id";
    EXPECT_TRUE(restarted.fileNotices().empty());
    restarted.shutdownSync();
}

// A new wallet on a server that sends no block headers and answers, at the wallet's birthday, the
// tree after the block above it: the wallet does not take that tree, builds its own from the
// activation height, and the user is told why in their language, with both heights.
TEST_F(AppLiteModeTest, AStartingTreeThatDisagreesWithTheServersBlocksIsDroppedAndTheUserTold) {
    sim::lightd::LightServer server;
    server.set_tree_state_fault(sim::lightd::TreeStateFault::NextBlocksTree);
    server.serve_without_headers("GetBlock");
    server.serve_without_headers("GetBlockRange");
    App app;
    ASSERT_TRUE(app.init());
    ASSERT_NO_FATAL_FAILURE(useSimulator(app, server));
    ASSERT_TRUE(app.liteWallet()->createWalletAsync());
    ASSERT_TRUE(updateUntil(app, [&] { return app.fileNotices().current() != nullptr; }))
        << app.liteWallet()->lastOpenError();
    const FileNotice& notice = *app.fileNotices().current();
    EXPECT_EQ(notice.title, I18n::instance().translate("start_tree_refused_title"));
    std::string message = I18n::instance().translate("start_tree_refused_msg");
    message.replace(message.find("{height}"), 8, "116");
    message.replace(message.find("{start}"), 7, "100");
    EXPECT_EQ(notice.message, message);
    EXPECT_NE(notice.libraryWords.find("is not the one of the height 99 with the blocks above it"), std::string::npos)
        << notice.libraryWords;
    EXPECT_TRUE(notice.details.empty()) << "the library's words are for the log";
    EXPECT_EQ(notice.action, FileNotice::Action::None);
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().blocks == 120 && app.liteWallet()->syncFinished(); }));
    EXPECT_EQ(app.fileNotices().waiting(), 1u) << "told once";
    app.takeFileNoticeAction();
    EXPECT_TRUE(app.fileNotices().empty());
    app.shutdownSync();
}

// A server that names a tip above the blocks it sends: the status bar's words say the server sends
// bad data, the wallet's height stays the one it scanned, and it is not shown as synced.
TEST_F(AppLiteModeTest, ATipTheServerNeverDeliversIsToldAndNotShownAsSynced) {
    sim::lightd::LightServer server;
    App app;
    ASSERT_NO_FATAL_FAILURE(createSyncedWallet(app, server));
    server.set_tip_above_chain(10);
    ASSERT_TRUE(updateUntil(app, [&] {
        return app.state().warmupText == I18n::instance().translate("lite_server_bad_data");
    })) << app.state().warmupText;
    EXPECT_TRUE(app.state().connecting);
    EXPECT_EQ(app.state().blocks, 120);
    EXPECT_TRUE(app.state().syncing);
    server.clear_faults();
    server.mine_block();
    ASSERT_TRUE(updateUntil(app, [&] {
        return !app.state().connecting && app.state().blocks == 121 && !app.state().syncing;
    })) << app.state().warmupText;
    app.shutdownSync();
}

// Every save of the light wallet tells what it did to the wallet's files, whichever part of the
// program made it: here a folder with a file stands at the backup's temporary name before each
// save, which moves it aside, and a folder stands at the backup's name, so that no backup can be
// written. Each save's folder is told where it went, once; the backup that could not be written
// is told (once a run: it is the same news each time), and every save hands it on, once.
struct SaveNoticeProbe {
    explicit SaveNoticeProbe(fs::path at) : inTheWay(std::move(at)) {}

    test::LogCapture log;
    fs::path inTheWay;
    std::vector<std::string> movedTold;
    int backupFailedTold = 0;

    void plant() const {
        fs::create_directories(inTheWay);
        std::ofstream(inTheWay / "photo.jpg") << "the user's";
    }
    // Runs the App until the folder planted last (at `plantedAt`) is told where it went; every
    // notice shown on the way is read and closed.
    ::testing::AssertionResult waitUntilTold(App& app) { return waitUntilTold(app, inTheWay); }
    ::testing::AssertionResult waitUntilTold(App& app, const fs::path& plantedAt) {
        const std::string moved = I18n::instance().translate("lite_folder_moved_title");
        const std::string backup = I18n::instance().translate("lite_backup_failed_title");
        const std::size_t before = movedTold.size();
        const bool told = updateUntil(
            app,
            [&] {
                const FileNotice* notice = app.fileNotices().current();
                if (!notice) return false;
                if (notice->title == backup) {
                    ++backupFailedTold;
                    EXPECT_EQ(notice->details, I18n::instance().translate("file_error_folder"));
                    EXPECT_NE(notice->libraryWords.find("Is a directory"), std::string::npos) << notice->libraryWords;
                } else if (notice->title == moved) {
                    movedTold.insert(movedTold.end(), notice->paths.begin(), notice->paths.end());
                } else {
                    ADD_FAILURE() << "another notice: " << notice->title;
                }
                app.takeFileNoticeAction();
                return movedTold.size() > before;
            },
            std::chrono::seconds(90));
        if (!told) return ::testing::AssertionFailure() << "no notice of the folder moved aside";
        if (movedTold.size() != before + 1) return ::testing::AssertionFailure() << "more than one folder told";
        const std::string& kept = movedTold.back();
        if (kept.rfind(plantedAt.string() + ".kept-", 0) != 0) return ::testing::AssertionFailure() << kept;
        std::ifstream photo(fs::path(kept) / "photo.jpg");
        const std::string inside((std::istreambuf_iterator<char>(photo)), std::istreambuf_iterator<char>());
        if (inside != "the user's") return ::testing::AssertionFailure() << "the folder lost its contents";
        // A save may be writing its temporary file there meanwhile.
        if (fs::is_directory(fs::symlink_status(plantedAt))) {
            return ::testing::AssertionFailure() << "the folder is still in the way";
        }
        return ::testing::AssertionSuccess();
    }
    // The App heard of what each save did once: as many backups that could not be written as saves,
    // and each folder moved aside once.
    void expectEachHeardOfOnce(std::size_t saves) const {
        const std::string backup = std::string("Light wallet files: ") + I18n::instance().translate("lite_backup_failed_title") + ":";
        const std::string moved = std::string("Light wallet files: ") + I18n::instance().translate("lite_folder_moved_title") + ":";
        std::size_t backupLines = 0;
        std::map<std::string, int> movedLines;
        for (const auto& line : log.messages()) {
            if (line.rfind(backup, 0) == 0) ++backupLines;
            if (line.rfind(moved, 0) != 0) continue;
            std::istringstream paths(line.substr(moved.size()));
            for (std::string path; paths >> path;) ++movedLines[path];
        }
        EXPECT_EQ(backupLines, saves);
        EXPECT_EQ(movedLines.size(), movedTold.size());
        for (const auto& path : movedTold) EXPECT_EQ(movedLines[path], 1) << path;
    }
};

// A folder with a file at the backup's own name: every save's backup fails there.
void blockTheBackup() {
    fs::remove(liteWalletFile("dat.bak"));
    fs::create_directories(liteWalletFile("dat.bak"));
    std::ofstream(liteWalletFile("dat.bak") / "letter.txt") << "the user's";
}

wallet::LiteConsoleResult runConsole(App& app, const std::string& line) {
    wallet::LiteConsoleResult result;
    EXPECT_TRUE(app.liteWallet()->runConsoleCommand(line)) << line;
    EXPECT_TRUE(updateUntil(app, [&] { return app.liteWallet()->pollConsoleResult(result); }, std::chrono::seconds(180)))
        << line;
    return result;
}

// A key of the main chain the wallet does not hold, made from `fill`.
std::string spendingKeyText(std::uint8_t fill) {
    const std::vector<std::uint8_t> seed(32, fill);
    const auto key = sapling::ExtendedSpendingKey::master(seed);
    lightclient::LightClientConfig config;
    config.chain_name = "main";
    return sapling::encodeExtendedSpendingKey(config.hrp_sapling_spending_key(), *key);
}

std::string transparentKeyText(std::uint8_t fill) {
    const std::vector<std::uint8_t> bytes(32, fill);
    lightclient::LightClientConfig config;
    config.chain_name = "main";
    return sapling::transparent::encodeWif(*sapling::transparent::SecretKey::fromBytes(bytes), config.wif_prefix());
}

TEST_F(AppLiteModeTest, EverySaveWithoutASendTellsWhatItDidToTheWalletsFiles) {
    sim::lightd::LightServer server;
    App app;
    ASSERT_NO_FATAL_FAILURE(createSyncedWallet(app, server));
    for (int i = 0; i < 20; ++i) app.update();
    ASSERT_TRUE(app.fileNotices().empty());
    SaveNoticeProbe probe(liteWalletFile("dat.bak.tmp"));
    blockTheBackup();
    using Action = wallet::LiteWalletController::PassphraseAction;
    const auto passphraseAction = [&](Action action) {
        std::string passphrase = "two words";
        ASSERT_TRUE(app.liteWallet()->beginPassphraseActionAsync(action, passphrase));
        wallet::LiteOperationResult result;
        ASSERT_TRUE(updateUntil(app, [&] { return app.liteWallet()->pollPassphraseAction(action, result); },
                                std::chrono::seconds(180)));
        EXPECT_TRUE(result.ok) << result.error;
    };
    struct Case {
        const char* name;
        std::function<void()> save;
    };
    const std::vector<Case> cases{
        {"New Z-Address",
         [&] {
             std::string made;
             app.createNewZAddress([&](const std::string& address) { made = address; });
             EXPECT_EQ(made.rfind("zs1", 0), 0u);
         }},
        {"new in the console", [&] { EXPECT_TRUE(runConsole(app, "new R").ok); }},
        {"a key imported",
         [&] {
             std::string key = spendingKeyText(1);
             ASSERT_TRUE(app.liteWallet()->beginImportKeyAsync(key));
             wallet::LiteImportResult imported;
             ASSERT_TRUE(updateUntil(app, [&] { return app.liteWallet()->pollImportKey(imported); },
                                     std::chrono::seconds(180)));
             EXPECT_TRUE(imported.ok) << imported.error;
         }},
        {"import in the console", [&] { EXPECT_TRUE(runConsole(app, "import " + spendingKeyText(2)).ok); }},
        {"timport in the console", [&] { EXPECT_TRUE(runConsole(app, "timport " + transparentKeyText(3)).ok); }},
        {"Encrypt", [&] { passphraseAction(Action::Encrypt); }},
        {"an unlock that seals the wallet again at a higher cost",
         [&] {
             const lightwallet::Argon2Cost cost = lightwallet::argon2_cost();
             lightwallet::set_argon2_cost({cost.opslimit + 1, cost.memlimit});
             passphraseAction(Action::Unlock);
             lightwallet::set_argon2_cost(cost);
         }},
        {"Remove Encryption", [&] { passphraseAction(Action::RemoveEncryption); }},
        {"encrypt in the console", [&] { EXPECT_TRUE(runConsole(app, "encrypt two words").ok); }},
        {"decrypt in the console", [&] { EXPECT_TRUE(runConsole(app, "decrypt two words").ok); }},
        {"save in the console", [&] { EXPECT_TRUE(runConsole(app, "save").ok); }},
        {"rescan in the console", [&] { EXPECT_TRUE(runConsole(app, "rescan").ok); }},
        {"the rescan the notice offers", [&] { ASSERT_TRUE(app.liteWallet()->startRescan()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(updateUntil(app, [&] { return app.liteWallet()->syncFinished(); }));
        probe.plant();
        ASSERT_NO_FATAL_FAILURE(c.save());
        ASSERT_TRUE(probe.waitUntilTold(app));
    }
    // The light server changed: the controller is built anew, and the old one's save at its end
    // is told by the new one.
    {
        SCOPED_TRACE("the controller replaced");
        // The replaced controller saves at its end only after a sync has ended.
        ASSERT_TRUE(updateUntil(app, [&] { return app.liteWallet()->syncFinished(); }));
        probe.plant();
        const auto first = app.liteWallet()->libraryHandle();
        app.rebuildLiteWallet(true);
        ASSERT_TRUE(released(first));
        EXPECT_FALSE(fs::is_directory(fs::symlink_status(probe.inTheWay))) << "the old controller's save moved it";
        ASSERT_TRUE(probe.waitUntilTold(app));
        ASSERT_TRUE(updateUntil(app, [&] { return app.liteWallet()->syncFinished(); }));
    }
    for (int i = 0; i < 20; ++i) app.update();
    EXPECT_TRUE(app.fileNotices().empty()) << app.fileNotices().current()->title;
    EXPECT_EQ(probe.backupFailedTold, 1) << "the same news, once a run";
    // Three saves more: the rescan's after the one it makes itself, the replaced controller's and the
    // first sync's of the wallet opened anew.
    probe.expectEachHeardOfOnce(cases.size() + 3);
    app.shutdownSync();
}

// A folder at the light library's log's name when the library first opens its log: moved aside
// whole and told as the wallet's own files are, once, with where it is now.
TEST_F(AppLiteModeTest, AFolderAtTheLibrarysLogNameIsTold) {
    const fs::path log = liteWalletFile("debug.log");
    fs::create_directories(log);
    std::ofstream(log / "notes.txt") << "the user's";
    sim::lightd::LightServer server;
    App app;
    ASSERT_NO_FATAL_FAILURE(createSyncedWallet(app, server));
    const std::string title = I18n::instance().translate("folder_moved_aside_title");
    std::vector<std::string> told;
    ASSERT_TRUE(updateUntil(app, [&] {
        const FileNotice* notice = app.fileNotices().current();
        if (!notice) return false;
        if (notice->title == title) told.insert(told.end(), notice->paths.begin(), notice->paths.end());
        app.takeFileNoticeAction();
        return !told.empty();
    }));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind(log.string() + ".kept-", 0), 0u) << told[0];
    std::ifstream notes(fs::path(told[0]) / "notes.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), std::istreambuf_iterator<char>()), "the user's");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log))) << "the library's log is a file of its own again";
    for (int i = 0; i < 40; ++i) app.update();
    while (const FileNotice* notice = app.fileNotices().current()) {
        EXPECT_NE(notice->title, title) << "told once";
        app.takeFileNoticeAction();
    }
    app.shutdownSync();
}

// A backup that fails is told when backups start failing; while they keep failing, once; once a
// backup was written again, a new failure is told again: a folder planted at the backup's name,
// removed, and planted again, with saves between.
TEST_F(AppLiteModeTest, ABackupThatFailsAgainAfterOneWasWrittenIsToldAgain) {
    sim::lightd::LightServer server;
    App app;
    ASSERT_NO_FATAL_FAILURE(createSyncedWallet(app, server));
    for (int i = 0; i < 20; ++i) app.update();
    ASSERT_TRUE(app.fileNotices().empty());
    const std::string title = I18n::instance().translate("lite_backup_failed_title");
    // A save in the console; the backup notices it brought, read and closed.
    const auto saveAndCount = [&] {
        EXPECT_TRUE(runConsole(app, "save").ok);
        int told = 0;
        for (int i = 0; i < 40; ++i) {
            app.update();
            while (const FileNotice* notice = app.fileNotices().current()) {
                if (notice->title == title) ++told;
                app.takeFileNoticeAction();
            }
        }
        return told;
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        int told;
    };
    const Step steps[] = {
        {"a folder at the backup's name", blockTheBackup, 1},
        {"still there", [] {}, 0},
        {"still there, once more", [] {}, 0},
        {"removed: the backup is written", [] { fs::remove_all(liteWalletFile("dat.bak")); }, 0},
        {"planted again", blockTheBackup, 1},
        {"still there again", [] {}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(updateUntil(app, [&] { return app.liteWallet()->syncFinished(); }));
        step.change();
        EXPECT_EQ(saveAndCount(), step.told);
    }
    EXPECT_TRUE(fs::exists(liteWalletFile("dat.bak") / "letter.txt")) << "the user's folder is left as it was";
    app.shutdownSync();
}

// The same for the sends and shields of the pages and the console.
TEST_F(AppLiteModeTest, EverySendAndShieldTellsWhatItsSaveDidToTheWalletsFiles) {
    sim::lightd::LightServer server;
    App app;
    ASSERT_NO_FATAL_FAILURE(createSyncedWallet(app, server));
    ASSERT_TRUE(updateUntil(app, [&] { return !app.state().transparentAddresses.empty(); }));
    const std::string own = app.state().shieldedAddresses.front().address;
    const std::string transparent = app.state().transparentAddresses.front().address;
    const auto to = sapling::decodePaymentAddress("zs", own);
    ASSERT_TRUE(to);
    // A note for each send.
    for (int i = 0; i < 2; ++i) server.queue_sapling_payment(*to, 50000000);
    for (int i = 0; i < wallet::kLiteSpendConfirmations; ++i) server.mine_block();
    ASSERT_TRUE(updateUntil(app, [&] {
        return app.state().blocks == 120 + wallet::kLiteSpendConfirmations && app.liteWallet()->syncFinished();
    }));
    for (int i = 0; i < 20; ++i) app.update();
    ASSERT_TRUE(app.fileNotices().empty());
    SaveNoticeProbe probe(liteWalletFile("dat.bak.tmp"));
    blockTheBackup();

    // Coins to shield, in a block the wallet has seen (a shield does not sync first).
    const auto payTransparent = [&] {
        server.queue_transparent_payment(transparent, 20000000);
        const std::uint64_t height = server.mine_block();
        ASSERT_TRUE(updateUntil(app, [&] {
            return app.state().blocks == static_cast<int>(height) && app.state().transparentBalance > 0;
        }));
    };
    const auto shield = [&] {
        ASSERT_NO_FATAL_FAILURE(payTransparent());
        SendAnswer outcome;
        app.shieldTransparentFunds(own, answerInto(outcome));
        ASSERT_TRUE(updateUntil(app, [&] { return outcome.answered; }, std::chrono::seconds(180)));
        EXPECT_TRUE(outcome.ok) << outcome.text;
    };
    const std::string consoleSend =
        "send [{\"address\":\"" + server.own_address() + "\",\"amount\":1000000}]";
    struct Case {
        const char* name;
        std::function<void()> save;
    };
    const std::vector<Case> cases{
        {"a send",
         [&] {
             const SendAnswer sent = sendAndWait(app, own, server.own_address());
             ASSERT_TRUE(sent.answered);
             EXPECT_TRUE(sent.ok) << sent.text;
         }},
        {"send in the console", [&] { EXPECT_TRUE(runConsole(app, consoleSend).ok); }},
        {"a shield", shield},
        {"shield in the console",
         [&] {
             ASSERT_NO_FATAL_FAILURE(payTransparent());
             EXPECT_TRUE(runConsole(app, "shield " + own).ok);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe.plant();
        ASSERT_NO_FATAL_FAILURE(c.save());
        ASSERT_TRUE(probe.waitUntilTold(app));
    }
    for (int i = 0; i < 20; ++i) app.update();
    EXPECT_TRUE(app.fileNotices().empty()) << app.fileNotices().current()->title;
    EXPECT_EQ(probe.backupFailedTold, 1);
    probe.expectEachHeardOfOnce(cases.size());
    app.shutdownSync();
}

// What the save at the program's end did is not shown while the program ends (nobody would read
// it): the next start tells it, once, beside what that start's first sync did.
TEST_F(AppLiteModeTest, WhatTheSaveAtTheEndDidIsToldAtTheNextStartOnce) {
    sim::lightd::LightServer server;
    SaveNoticeProbe probe(liteWalletFile("dat.bak.tmp"));
    {
        App app;
        ASSERT_NO_FATAL_FAILURE(createSyncedWallet(app, server));
        ASSERT_TRUE(app.settings()->save());
        for (int i = 0; i < 20; ++i) app.update();
        ASSERT_TRUE(app.fileNotices().empty());
        probe.plant();
        app.beginShutdown();
        ASSERT_TRUE(updateUntil(app, [&] { return app.isShutdownComplete(); }));
        EXPECT_FALSE(fs::is_directory(fs::symlink_status(probe.inTheWay))) << "the save at the end moved it";
        for (int i = 0; i < 20; ++i) app.update();
        EXPECT_TRUE(app.fileNotices().empty()) << "not shown as the program ends";
        app.shutdownSync();
    }
    // The next start's first sync finds another folder in its way, at the wallet's temporary name.
    const fs::path keptAtTheEnd = probe.inTheWay;
    probe.inTheWay = liteWalletFile("dat.tmp");
    probe.plant();
    {
        App next;
        ASSERT_TRUE(next.init());
        ASSERT_TRUE(probe.waitUntilTold(next, keptAtTheEnd)) << "told first, as the program starts";
        ASSERT_TRUE(probe.waitUntilTold(next));
        std::string made;
        next.createNewZAddress([&](const std::string& address) { made = address; });
        EXPECT_FALSE(made.empty());
        for (int i = 0; i < 20; ++i) next.update();
        EXPECT_TRUE(next.fileNotices().empty()) << "told once";
        next.shutdownSync();
    }
    probe.expectEachHeardOfOnce(0);
    App third;
    ASSERT_TRUE(third.init());
    ASSERT_TRUE(updateUntil(third, [&] { return third.liteWallet()->syncFinished(); }));
    for (int i = 0; i < 20; ++i) third.update();
    EXPECT_TRUE(third.fileNotices().empty()) << "told at one start only";
    third.shutdownSync();
}

// The App's row of a transaction; nothing while it has none.
const TransactionInfo* rowOf(const App& app, const std::string& txid) {
    for (const TransactionInfo& row : app.state().transactions) {
        if (row.txid == txid) return &row;
    }
    return nullptr;
}

// A 5 ZNTA payment to someone else whose full transaction the server will not give (it answers
// with another transaction of its chain): the library logs the server's fault and reads nothing
// in its place, and History shows a send whose recipient is not known yet, of all that left the
// wallet, never a move to the wallet's own address with the payment as its fee. The same after
// a restart with the server gone. Once the server answers right, the send names its recipient,
// its amount and its fee.
TEST_F(AppLiteModeTest, ASendWhoseTransactionIsUnreadIsNeverAMoveToTheWalletsOwnAddress) {
    sim::lightd::LightServer server;
    const auto expectUnread = [](const TransactionInfo& row) {
        EXPECT_EQ(row.type, "send");
        EXPECT_TRUE(row.recipientPending);
        EXPECT_EQ(row.address, "");
        EXPECT_DOUBLE_EQ(row.amount, -5.0001) << "all that left the wallet";
        EXPECT_DOUBLE_EQ(row.fee, 0.0) << "the payment is no fee";
        EXPECT_GT(row.confirmations, 0);
    };
    std::string txid;
    {
        App app;
        std::string own;
        ASSERT_NO_FATAL_FAILURE(createFundedWallet(app, server, 1000000000, own));

        server.set_transaction_fault(sim::lightd::TransactionFault::Other);
        const SendAnswer sent = sendAndWait(app, own, server.own_address(), 5.0);
        ASSERT_TRUE(sent.ok) << sent.text;
        txid = sent.text;
        ASSERT_TRUE(updateUntil(app, [&] {
            const TransactionInfo* row = rowOf(app, txid);
            return row && row->confirmations > 0;
        }, std::chrono::seconds(120))) << "the mined send";
        EXPECT_NE(test::readFile(liteWalletFile("debug.log")).find("The server sent transaction "), std::string::npos)
            << "the server's fault is logged";
        expectUnread(*rowOf(app, txid));
        for (const TransactionInfo& row : app.state().transactions) EXPECT_NE(row.type, "self") << row.txid;
        app.shutdownSync();
    }

    server.cut();
    {
        App restarted;
        ASSERT_TRUE(restarted.init());
        ASSERT_TRUE(updateUntil(restarted, [&] { return restarted.liteWallet()->walletOpen() && rowOf(restarted, txid); }))
            << restarted.liteWallet()->lastOpenError();
        expectUnread(*rowOf(restarted, txid));

        server.clear_faults();
        server.regrow();
        ASSERT_TRUE(updateUntil(restarted, [&] {
            const TransactionInfo* row = rowOf(restarted, txid);
            return row && !row->recipientPending;
        }, std::chrono::seconds(180))) << "read once the server answers right";
        const TransactionInfo& row = *rowOf(restarted, txid);
        EXPECT_EQ(row.type, "send");
        EXPECT_EQ(row.address, server.own_address());
        EXPECT_DOUBLE_EQ(row.amount, -5.0);
        EXPECT_DOUBLE_EQ(row.fee, 0.0001);
        restarted.shutdownSync();
    }
}

}  // namespace
}  // namespace zentara

namespace zentara {
namespace {

// The language a test picks, given back when it ends, however it ends.
struct PickedLanguage {
    explicit PickedLanguage(const char* code) { ok = I18n::instance().loadLanguage(code); }
    ~PickedLanguage() { I18n::instance().loadLanguage("en"); }
    bool ok = false;
};

// A send while the light server is down: the send page hears that the server did not answer, in
// the user's language; the library's own words go to the log and the diagnostics.
TEST_F(AppLiteModeTest, ASendWhileTheServerIsDownIsToldInTheUsersWordsAndTheLibrarysAreKept) {
    sim::lightd::LightServer server;
    App app;
    ASSERT_NO_FATAL_FAILURE(createSyncedWallet(app, server));
    const std::string own = app.state().shieldedAddresses.front().address;
    const auto to = sapling::decodePaymentAddress("zs", own);
    ASSERT_TRUE(to);
    server.queue_sapling_payment(*to, 50000000);
    for (int i = 0; i < 5; ++i) server.mine_block();
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().blocks == 125 && app.liteWallet()->syncFinished(); }));

    server.cut();
    const PickedLanguage russian("ru");
    ASSERT_TRUE(russian.ok);
    const SendAnswer sent = sendAndWait(app, own, server.own_address());
    ASSERT_TRUE(sent.answered);
    EXPECT_FALSE(sent.ok);
    EXPECT_EQ(sent.fate, SendFate::Failed) << "nothing reached the server: it failed, and may be tried again";
    EXPECT_EQ(sent.text, I18n::instance().translate("lite_error_no_answer"));
    EXPECT_EQ(sent.text.find("transport"), std::string::npos) << sent.text;

    const std::string mark = "Send/shield failed: ";
    std::string logged;
    for (const auto& line : wallet::LiteLogBuffer::instance().snapshot()) {
        if (const std::size_t at = line.find(mark); at != std::string::npos) logged = line.substr(at + mark.size());
    }
    ASSERT_FALSE(logged.empty()) << "the library's words are in the log";
    EXPECT_NE(logged.find("transport error"), std::string::npos) << logged;
    EXPECT_NE(app.buildDiagnosticsReport().find("light wallet send error: " + logged + "\n"), std::string::npos)
        << app.buildDiagnosticsReport();
    app.shutdownSync();
}

// The row of the History the App shows for a transaction; null while there is none.
const TransactionInfo* historyRow(const App& app, const std::string& txid) {
    for (const TransactionInfo& row : app.state().transactions) {
        if (row.txid == txid && isOutgoingTx(row.type)) return &row;
    }
    return nullptr;
}

bool notified(const std::string& part) {
    for (const auto& entry : ui::Notifications::instance().history) {
        if (entry.message.find(part) != std::string::npos) return true;
    }
    return false;
}

double spendable(const App& app, const std::string& address) {
    for (const AddressInfo& row : app.state().addresses) {
        if (row.address == address) return row.spendable;
    }
    return -1;
}

// A server that answers "taken" under another transaction's id, and takes nothing: the send is
// told by the wallet's own id as one whose status is not known, never as sent; History says so,
// and once the send expires unmined it says that, the user is told, and its coins are back, so
// that the next send (which the server takes) goes, under its own id.
TEST_F(AppLiteModeTest, ASendAnsweredWithAnotherIdIsNotKnownUnderItsOwnIdThenToldExpiredWithItsCoinsBack) {
    sim::lightd::LightServer server;
    App app;
    std::string own;
    ASSERT_NO_FATAL_FAILURE(createFundedWallet(app, server, 50000000, own));
    const double funded = spendable(app, own);
    ASSERT_GT(funded, 0.4);
    ui::Notifications::instance().history.clear();

    server.set_send_fault(sim::lightd::SendFault::OtherId);
    const SendAnswer sent = sendAndWait(app, own, server.own_address());
    ASSERT_TRUE(sent.answered);
    EXPECT_EQ(sent.fate, SendFate::Unknown);
    EXPECT_EQ(sent.text, I18n::instance().translate("send_status_unconfirmed"));
    ASSERT_EQ(sent.txid.size(), 64u) << "the wallet's own id";
    bool logged = false;
    for (const auto& line : wallet::LiteLogBuffer::instance().snapshot()) {
        logged = logged || line.find("Send/shield status not known (" + sent.txid + "): the light server named another "
                                     "transaction") != std::string::npos;
    }
    EXPECT_TRUE(logged) << "the library's words go to the log";
    ui::SendFormState form;
    ui::ApplySendResult(form, SendOutcome{sent.fate, sent.txid, sent.text}, 1.0);
    EXPECT_FALSE(form.lastSendOk) << "never told as sent";
    EXPECT_EQ(form.resultText, I18n::instance().translate("send_status_unconfirmed"));
    EXPECT_EQ(form.lastTxid, sent.txid);

    ASSERT_TRUE(updateUntil(app, [&] {
        const TransactionInfo* row = historyRow(app, sent.txid);
        return row && row->sendState == TxSendState::StatusUnknown;
    })) << "History shows the send under the wallet's own id, its status not known";
    EXPECT_DOUBLE_EQ(spendable(app, own), 0.0) << "what it spends stays marked while it may be mined";

    // Twenty blocks after the height it was made for, it can be mined no more.
    server.clear_faults();
    server.set_tip_height(server.tip_height() + 20);
    ASSERT_TRUE(updateUntil(app, [&] {
        const TransactionInfo* row = historyRow(app, sent.txid);
        return row && row->sendState == TxSendState::Expired && spendable(app, own) > 0.4;
    })) << "expired, its coins back";
    EXPECT_DOUBLE_EQ(spendable(app, own), funded);
    const std::string coins = util::formatMottis(10010000);
    EXPECT_TRUE(notified(formatText(I18n::instance().translate("send_expired_alert"), coins, sent.txid)));
    EXPECT_FALSE(notified(I18n::instance().translate("send_tx_success")));
    EXPECT_FALSE(notified(I18n::instance().translate("send_tx_failed")));
    EXPECT_EQ(std::count_if(ui::Notifications::instance().history.begin(), ui::Notifications::instance().history.end(),
                            [&](const auto& entry) { return entry.message.find(sent.txid) != std::string::npos; }),
              1) << "told once";

    const SendAnswer next = sendAndWait(app, own, server.own_address());
    ASSERT_TRUE(next.answered);
    ASSERT_EQ(next.fate, SendFate::Sent) << next.text;
    EXPECT_EQ(next.txid.size(), 64u);
    const auto mined = server.find_transaction([&] {
        sim::lightd::Hash32 id{};
        for (std::size_t i = 0; i < id.size(); ++i) {
            id[id.size() - 1 - i] = static_cast<std::uint8_t>(std::stoi(next.txid.substr(2 * i, 2), nullptr, 16));
        }
        return id;
    }());
    EXPECT_TRUE(mined) << "the id the App shows is the transaction the server took";
    app.shutdownSync();
}

// A send the server says nothing of past the wallet's deadline, and takes after all: the user
// hears that its status is not known (never that it failed, never to try again), History follows
// the wallet's own id, and once it is mined the user is told and History shows it mined. The
// deadline is the library's limit for a broadcast, shortened for the test.
TEST_F(AppLiteModeTest, ASendTakenAfterTheDeadlineIsNotKnownThenToldMined) {
    sim::lightd::LightServer server;
    App app;
    std::string own;
    ASSERT_NO_FATAL_FAILURE(createFundedWallet(app, server, 50000000, own));
    ui::Notifications::instance().history.clear();
    test::ShortSendDeadline shortDeadline(std::chrono::seconds(2));

    server.set_send_fault(sim::lightd::SendFault::TakenLate, std::chrono::hours(1));
    const SendAnswer sent = sendAndWait(app, own, server.own_address());
    ASSERT_TRUE(sent.answered);
    EXPECT_EQ(sent.fate, SendFate::Unknown);
    EXPECT_EQ(sent.text, I18n::instance().translate("send_status_unconfirmed"));
    EXPECT_NE(sent.text, I18n::instance().translate("lite_error_no_answer")) << "a retry would pay twice";
    ASSERT_EQ(sent.txid.size(), 64u);
    ASSERT_TRUE(updateUntil(app, [&] {
        const TransactionInfo* row = historyRow(app, sent.txid);
        return row && row->sendState == TxSendState::StatusUnknown;
    }));

    server.clear_faults();  // the server takes it now, long after the wallet stopped waiting
    server.mine_block();
    ASSERT_TRUE(updateUntil(app, [&] {
        const TransactionInfo* row = historyRow(app, sent.txid);
        return row && row->sendState == TxSendState::Normal && row->confirmations > 0;
    })) << "History shows it mined";
    EXPECT_TRUE(updateUntil(app, [&] {
        return notified(formatText(I18n::instance().translate("send_unknown_mined_alert"), util::formatMottis(10010000),
                                   sent.txid));
    }));
    EXPECT_FALSE(notified(I18n::instance().translate("send_tx_failed")));
    EXPECT_EQ(std::count_if(ui::Notifications::instance().history.begin(), ui::Notifications::instance().history.end(),
                            [&](const auto& entry) { return entry.message.find(sent.txid) != std::string::npos; }),
              1) << "told once, and only as mined";
    EXPECT_EQ(server.request_count("SendTransaction"), 1u);
    app.shutdownSync();
}

std::int64_t balanceMottis(const App& app, const std::string& address) {
    for (const AddressInfo& row : app.state().addresses) {
        if (row.address == address) return util::coinsToMottis(row.balance);
    }
    return -1;
}

std::int64_t spendableMottis(const App& app, const std::string& address) {
    return util::coinsToMottis(spendable(app, address));
}

// Two funded addresses of one light wallet. The address list's "send from this address" names the
// one whose note the wallet's own order puts second (a choice across the wallet takes the other's
// first): that is the source Confirm shows, and what the send spends. Once it is mined the source
// holds its note less the payment and the fee (its change came back), the other address all it
// had; a send of more than the source has left is refused in the source's figures, though the
// wallet holds enough, and nothing more reaches the server.
TEST_F(AppLiteModeTest, TheSourceConfirmNamesIsWhatTheSendSpends) {
    sim::lightd::LightServer server;
    App app;
    ASSERT_TRUE(app.init());
    ASSERT_NO_FATAL_FAILURE(useSimulator(app, server));
    ASSERT_TRUE(app.liteWallet()->createWalletAsync());
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().connected && !app.state().shieldedAddresses.empty(); }))
        << app.liteWallet()->lastOpenError();
    const std::string first = app.state().shieldedAddresses.front().address;
    std::string second;
    app.createNewZAddress([&](const std::string& address) { second = address; });
    ASSERT_EQ(second.rfind("zs1", 0), 0u);
    const auto paidFirst = server.queue_sapling_payment(*sapling::decodePaymentAddress("zs", first), 300000000);
    const auto paidSecond = server.queue_sapling_payment(*sapling::decodePaymentAddress("zs", second), 200000000);
    for (int i = 0; i < 5; ++i) server.mine_block();
    const bool firstLater = paidFirst > paidSecond;
    const std::string from = firstLater ? first : second;
    const std::string other = firstLater ? second : first;
    const std::int64_t fromFunds = firstLater ? 300000000 : 200000000;
    const std::int64_t otherFunds = firstLater ? 200000000 : 300000000;
    ASSERT_TRUE(updateUntil(app, [&] {
        return spendableMottis(app, from) == fromFunds && spendableMottis(app, other) == otherFunds;
    }));

    ui::SendFormState& form = ui::SharedSendForm();
    form = ui::SendFormState{};
    ui::SetSendFromAddress(from);
    ui::PickDefaultSendSource(form, app.state());
    ASSERT_EQ(std::string(form.fromAddress), from) << "Confirm's From";
    EXPECT_EQ(util::coinsToMottis(ui::SendAvailableBalance(app.state().addresses, form.fromAddress)), fromFunds);
    const SendAnswer sent = sendAndWait(app, form.fromAddress, server.own_address(), 0.5);
    ASSERT_TRUE(sent.ok) << sent.text;
    ASSERT_TRUE(updateUntil(app, [&] {
        const TransactionInfo* row = rowOf(app, sent.txid);
        return row && row->confirmations > 0 && balanceMottis(app, from) == fromFunds - 50010000;
    })) << balanceMottis(app, from);
    EXPECT_EQ(balanceMottis(app, other), otherFunds) << "the other address's note is not touched";
    EXPECT_EQ(spendableMottis(app, other), otherFunds);

    for (int i = 0; i < 5; ++i) server.mine_block();
    ASSERT_TRUE(updateUntil(app, [&] { return spendableMottis(app, from) == fromFunds - 50010000; }));
    const double more = util::mottisToCoins(fromFunds - 50010000 + 10000000);
    EXPECT_EQ(ui::SendAmountFitText(more, 0.0001, spendable(app, from), 0),
              formatText(I18n::instance().translate("send_exceeds_available"),
                         ui::SendableMaximum(spendable(app, from), 0.0001)))
        << "the page refuses in the source's figures";
    const SendAnswer refused = sendAndWait(app, from, server.own_address(), more);
    ASSERT_TRUE(refused.answered);
    EXPECT_EQ(refused.fate, SendFate::Failed);
    EXPECT_NE(refused.text.find(util::formatMottis(fromFunds - 50010000) + " ZNTA can be spent now"), std::string::npos)
        << refused.text;
    EXPECT_GT(app.state().totalBalance, more + 0.0001) << "the wallet as a whole holds enough";
    EXPECT_EQ(server.request_count("SendTransaction"), 1u);
    app.shutdownSync();
}

const TransactionInfo* receiptRow(const App& app) {
    for (const TransactionInfo& row : app.state().transactions) {
        if (row.type == "receive") return &row;
    }
    return nullptr;
}

// A server that names a tip 1000 blocks above the chain it sends: a receipt in the last block the
// wallet scanned has 1 confirmation, 2 once the next block is scanned, never a count from the tip
// the server names, which the sync's position still shows as the chain's length.
TEST_F(AppLiteModeTest, ConfirmationsCountFromTheHeightTheWalletScannedNotFromATipTheServerNames) {
    sim::lightd::LightServer server;
    App app;
    ASSERT_NO_FATAL_FAILURE(createSyncedWallet(app, server));
    const std::string own = app.state().shieldedAddresses.front().address;
    server.queue_sapling_payment(*sapling::decodePaymentAddress("zs", own), 100000000);
    server.mine_block();
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().blocks == 121 && receiptRow(app); }));
    ASSERT_EQ(receiptRow(app)->confirmations, 1);

    server.set_tip_above_chain(1000);
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().longestChain == 1121; })) << app.state().longestChain;
    ASSERT_NE(receiptRow(app), nullptr);
    EXPECT_EQ(receiptRow(app)->confirmations, 1) << "not 1001";
    server.mine_block();
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().blocks == 122 && app.state().longestChain == 1122; }))
        << app.state().blocks << " " << app.state().longestChain;
    ASSERT_TRUE(updateUntil(app, [&] { return receiptRow(app) && receiptRow(app)->confirmations == 2; }))
        << receiptRow(app)->confirmations;
    app.shutdownSync();
}

}  // namespace
}  // namespace zentara
