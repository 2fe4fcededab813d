/*
 * Runs single sync steps against a fake library and checks how its reply becomes a status. A test
 * plants the reply text, runStep asks through the bridge, and the test reads the result and the
 * library's record of calls. The library is one instance shared by the tests, so it is reset
 * before each.
 */
#include "wallet/lite_sync_service.h"

#include <gtest/gtest.h>

#include "wallet/controller_fixture.h"

namespace zentara::wallet {
namespace {

using test::FakeLiteLibrary;

const LiteConnectionConfig oneServer = test::servers({"https://lite.example:443"});

class LiteSyncServiceTest : public ::testing::Test {
protected:
    void SetUp() override { lib().reset(); }
    static FakeLiteLibrary& lib() { return FakeLiteLibrary::instance(); }
    // The planted text answers whatever command comes, until another is planted; nullopt stands
    // for a null string from the library.
    void reply(std::optional<std::string> text) {
        lib().onExecute([text](const std::string&, const std::string&) { return text; });
    }
    // Declared before service_, which is given a raw pointer to it: members are built in this
    // order and destroyed in reverse.
    std::shared_ptr<LiteClientBridge> bridge_ = test::makeFakeBridge();
    LiteSyncService service_{{}, oneServer, bridge_.get(), true};
};

TEST_F(LiteSyncServiceTest, NoServerMeansNoCall) {
    LiteConnectionConfig none;
    none.selectionMode = LiteServerSelectionMode::Random;
    const auto r = LiteSyncService({}, none, bridge_.get(), true).runStep("");
    EXPECT_FALSE(r.bridgeCalled);
    EXPECT_EQ(r.status.state, LiteSyncStatus::Failed);
    EXPECT_EQ(r.failureText, "no usable lite servers are configured");
    EXPECT_EQ(service_.runStep("http://lite.example").failureText, "lite sync server URL is not usable");
    EXPECT_TRUE(lib().calls().empty());
    EXPECT_EQ(LiteSyncService({}, oneServer, nullptr, true).runStep("").failureText, "lite bridge is unavailable");
}

TEST_F(LiteSyncServiceTest, CompleteAndRunningSyncs) {
    reply(R"({"syncing": "false"})");
    // A blank URL counts as none given, so the configured server is used.
    auto r = service_.runStep("   ");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.syncStatus.complete);
    EXPECT_EQ(r.syncStatus.progress, 1.0);
    EXPECT_EQ(r.status.state, LiteSyncStatus::Synced);
    EXPECT_EQ(r.status.message, "lite syncstatus reports sync complete");
    EXPECT_EQ(lib().executedCommands(), std::vector<std::string>{"syncstatus"});

    // Equal block counts do not make a sync complete; the "syncing" text decides. The status caps
    // its counts at 2147483647, so 3000000000 shows as that there, while syncStatus keeps the full
    // number.
    reply(R"({"syncing": "true", "synced_blocks": 3000000000, "total_blocks": 3000000000})");
    r = service_.runStep("");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.status.state, LiteSyncStatus::Syncing);
    EXPECT_EQ(r.status.syncedBlocks, 2147483647);
    EXPECT_EQ(r.status.totalBlocks, 2147483647);
    EXPECT_EQ(r.syncStatus.syncedBlocks, 3000000000u);
}

TEST_F(LiteSyncServiceTest, FailedCallsAndBadReplies) {
    reply("not json");
    auto r = service_.runStep("");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.parseError, LiteReplyError::InvalidJson);
    EXPECT_EQ(r.status.message, "lite syncstatus response could not be parsed");
    EXPECT_EQ(r.responseMarker, "<redacted>");

    reply(std::nullopt);
    r = service_.runStep("");
    EXPECT_EQ(r.status.message, "lite syncstatus bridge call failed");
    EXPECT_EQ(r.responseMarker, "<redacted>") << "a null string gives the bridge's own error text";

    // The bare prefix is already an error, so nothing counts as received.
    reply("Error:");
    r = service_.runStep("");
    EXPECT_EQ(r.responseMarker, "<redacted>");
    EXPECT_FALSE(r.responseReceived);
}

}  // namespace
}  // namespace zentara::wallet
