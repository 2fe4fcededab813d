/*
 * Drives the wallet lifecycle service (open, create, restore) against a fake library and checks
 * what reaches the library and what comes back in the result. A request is validated and gated
 * first, and a refusal leaves bridgeCalled false with nothing recorded by the fake. When the call
 * is made, the library's reply is turned into flags, a status and a marker, so its text does not
 * travel on in the response. The fake library is one shared instance, which is why the fixture
 * resets it before a test starts.
 */
#include "wallet/lite_lifecycle_service.h"

#include <gtest/gtest.h>

#include "wallet/controller_fixture.h"

namespace zentara::wallet {
namespace {

using test::FakeLiteLibrary;

// Default configuration of the fixture: one https server, which passes the gate.
const LiteConnectionConfig oneServer = test::servers({"https://lite.example:443"});

class LiteLifecycleServiceTest : public ::testing::Test {
protected:
    void SetUp() override { lib().reset(); }
    static FakeLiteLibrary& lib() { return FakeLiteLibrary::instance(); }
    // Builds a new service on every call, so a test can change the configuration or options
    // between calls while the recorded library calls add up. The service gets a raw bridge
    // pointer; the fixture's bridge_ keeps the bridge alive for the whole test.
    LiteWalletLifecycleService service(LiteConnectionConfig config = oneServer,
                                       LiteWalletLifecycleService::Options options = {}) {
        return LiteWalletLifecycleService({}, std::move(config), bridge_.get(), std::move(options));
    }
    std::shared_ptr<LiteClientBridge> bridge_ = test::makeFakeBridge();
};

// The configuration has no servers either, so the seed error shows that the phrase is checked
// before the server list. Three spaces count as no phrase.
TEST_F(LiteLifecycleServiceTest, BlankSeedIsRefusedBeforeAnythingElse) {
    LiteWalletRestoreRequest request;
    request.seedPhrase = "   ";
    const auto r = service(LiteConnectionConfig{}).restoreFromSeed(request);
    EXPECT_FALSE(r.bridgeCalled);
    EXPECT_EQ(r.status.state, LiteSyncStatus::Failed);
    EXPECT_EQ(r.error, "restore seed phrase is required");
    EXPECT_TRUE(lib().calls().empty());
}

TEST_F(LiteLifecycleServiceTest, RequestedServerMustBeHttpsOrLocal) {
    LiteWalletOpenRequest request;
    // The blanks around the address are there to be trimmed: the first recorded call must carry
    // the bare URL. Plain http is accepted here because the host is the local machine.
    request.serverUrl = " http://127.0.0.1:9067 ";
    auto r = service().openExisting(request);
    EXPECT_TRUE(r.walletReady);
    EXPECT_EQ(r.attempt.server.label, "Request");
    EXPECT_TRUE(r.attempt.custom);
    EXPECT_EQ(lib().calls().at(0).command, "http://127.0.0.1:9067");

    // The same scheme and port with a remote host is refused before the bridge is called.
    request.serverUrl = "http://lite.example:9067";
    r = service().openExisting(request);
    EXPECT_FALSE(r.bridgeCalled);
    EXPECT_EQ(r.error, "lite lifecycle server URL is not usable");

    // The only configured server is disabled. A good https address in the request does not make up
    // for that: the configured list must hold a usable server of its own.
    LiteConnectionConfig none = oneServer;
    none.selectionMode = LiteServerSelectionMode::Random;
    none.servers[0].enabled = false;
    request.serverUrl = "https://other.example";
    r = service(none).openExisting(request);
    EXPECT_FALSE(r.bridgeCalled);
    EXPECT_EQ(r.status.state, LiteSyncStatus::Failed);
    EXPECT_EQ(r.error, "no usable lite servers are configured");
}

// An empty rollout message falls back to the gate's default sentence, and a given one is passed on
// word for word. Neither attempt may reach the library.
TEST_F(LiteLifecycleServiceTest, RolloutRefusalCarriesTheGateMessage) {
    auto r = service(oneServer, {true, true, ""}).createNew({});
    EXPECT_FALSE(r.bridgeCalled);
    EXPECT_EQ(r.status.state, LiteSyncStatus::NotAvailable);
    EXPECT_EQ(r.error, "the lite wallet is disabled by the rollout policy");
    r = service(oneServer, {true, true, "Not for you yet."}).createNew({});
    EXPECT_EQ(r.error, "Not for you yet.");
    EXPECT_TRUE(lib().calls().empty());
}

TEST_F(LiteLifecycleServiceTest, ReplyIsReducedToAMarker) {
    lib().onInitialize([](const std::string&, const std::string&) { return std::string("OK"); });
    LiteWalletOpenRequest open;
    open.walletPath = "/home/u/wallet.dat";
    const auto r = service().openExisting(open);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.clientReady);
    EXPECT_TRUE(r.walletReady);
    EXPECT_EQ(r.status.state, LiteSyncStatus::Ready);
    EXPECT_EQ(r.response, "<redacted>");
    EXPECT_EQ(r.error, "");
    // An open request lists two sensitive values. The path was given, so it reads "<redacted>";
    // the second was left out and reads "<empty>", which tells the two apart without showing
    // either.
    ASSERT_EQ(r.attempt.redactions.size(), 2u);
    EXPECT_EQ(r.attempt.redactions[0].kind, LiteRedactionKind::WalletPath);
    EXPECT_EQ(r.attempt.redactions[0].text, "<redacted>");
    EXPECT_EQ(r.attempt.redactions[1].text, "<empty>");
}

// The message of a completed call is what the controller logs when no wallet came of it: it
// says what happened, never that syncing is missing.
TEST_F(LiteLifecycleServiceTest, CompletedCallSaysWhetherAWalletIsOpen) {
    struct Case {
        const char* reply;
        bool walletReady;
        const char* message;
    };
    // An empty reply is still a completed call: ok is true and the state is Ready in both rows.
    // Only walletReady and the message tell whether a wallet came of it, so a caller must not take
    // ok to mean an open wallet.
    const Case cases[] = {
        {"OK", true, "lite wallet lifecycle bridge call completed; the wallet is open"},
        {"", false, "lite wallet lifecycle bridge call completed without a wallet"},
    };
    for (const Case& c : cases) {
        // The lambda takes its own copy of the reply, so the handler does not depend on the loop
        // variable.
        const std::string reply = c.reply;
        lib().onInitialize([reply](const std::string&, const std::string&) { return reply; });
        const auto r = service().openExisting({});
        EXPECT_TRUE(r.ok) << c.reply;
        EXPECT_EQ(r.walletReady, c.walletReady) << c.reply;
        EXPECT_EQ(r.status.state, LiteSyncStatus::Ready) << c.reply;
        EXPECT_EQ(r.status.message, c.message) << c.reply;
        EXPECT_EQ(r.status.message.find("not implemented"), std::string::npos) << c.reply;
    }
}

// An open passes the library's error on, since it helps the user. A restore replaces it with a
// fixed sentence, because the library may quote words of the seed phrase in its message, as the
// second reply does.
TEST_F(LiteLifecycleServiceTest, FailuresKeepTheLibraryTextExceptForARestore) {
    lib().onInitialize([](const std::string&, const std::string&) {
        return std::string("Error: server is warming up: Loading block index...");
    });
    const auto open = service().openExisting({});
    EXPECT_FALSE(open.ok);
    EXPECT_TRUE(open.bridgeCalled);
    EXPECT_EQ(open.status.message, "lite wallet lifecycle bridge call failed");
    EXPECT_EQ(open.error, "Error: server is warming up: Loading block index...");
    EXPECT_TRUE(open.serverWarmingUp);

    lib().onInitialize([](const std::string&, const std::string&) {
        return std::string("Error: Loading block index; 'abandon ability' is not a valid phrase");
    });
    LiteWalletRestoreRequest restore;
    restore.seedPhrase = "abandon ability able";
    restore.passphrase = "pw";
    const auto r = service().restoreFromSeed(restore);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "lite wallet lifecycle bridge call failed");
    EXPECT_EQ(r.response, "<redacted>");
    // The warming-up flag survives although the text is dropped: it is taken from the library's
    // own words, and here "Loading block index" is enough without "warming up".
    EXPECT_TRUE(r.serverWarmingUp);
    ASSERT_EQ(r.attempt.redactions.size(), 3u);
    EXPECT_EQ(r.attempt.redactions[0].kind, LiteRedactionKind::SeedPhrase);
    EXPECT_TRUE(r.attempt.redactions[0].present);
}

// The reply to a create can carry the new seed, so the response holds only the marker. The count
// of outstanding strings must be back at zero, meaning the library's reply was released and not
// left in memory.
TEST_F(LiteLifecycleServiceTest, CreateKeepsNothingOfTheSeedReply) {
    const auto r = service().createNew({});
    EXPECT_TRUE(r.walletReady);
    EXPECT_EQ(r.response, "<redacted>");
    EXPECT_EQ(r.attempt.redactions.at(0).kind, LiteRedactionKind::Passphrase);
    // No passphrase was given, so its entry is listed but marked as not present.
    EXPECT_FALSE(r.attempt.redactions[0].present);
    EXPECT_EQ(lib().outstandingStrings(), 0);
}

// Asks for availability without starting a lifecycle call. The texts begin with this service's own
// name where the gate words them by service, and the missing bridge reads the same for any
// service.
TEST_F(LiteLifecycleServiceTest, AvailabilityTexts) {
    EXPECT_EQ(service().availabilityStatus().state, LiteSyncStatus::Ready);
    EXPECT_EQ(service().availabilityStatus().message, "");
    LiteWalletLifecycleService noBridge({}, oneServer, nullptr, {});
    EXPECT_EQ(noBridge.availability(), LiteGateResult::BridgeUnavailable);
    EXPECT_EQ(noBridge.availabilityStatus().message, "lite bridge is unavailable");
    LiteWalletLifecycleService fullNode({0, true}, oneServer, bridge_.get(), {});
    EXPECT_EQ(fullNode.availabilityStatus().message, "lite wallet lifecycle is unsupported in full-node builds");
    EXPECT_EQ(service(oneServer, {false, false, ""}).availabilityStatus().message,
              "lite wallet lifecycle bridge calls are disabled");
    // A value outside the named modes must still give a printable name.
    EXPECT_STREQ(liteWalletLifecycleModeName(static_cast<LiteWalletLifecycleMode>(5)), "Unknown");
}

}  // namespace
}  // namespace zentara::wallet
