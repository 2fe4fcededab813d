/*
 * Runs the refresh service against a fake library with canned replies and checks the bundle it
 * assembles. A request's flags are turned into a plan, the planned commands go through the bridge
 * one by one, and a step result is kept for each with its parse outcome. A step that fails does
 * not stop the run unless the request asks for skipping. The tests change the replies between runs
 * to tell refusals, failed calls and unreadable replies apart.
 */
#include "wallet/lite_refresh_service.h"

#include <gtest/gtest.h>

#include <map>

#include "wallet/controller_fixture.h"

namespace zentara::wallet {
namespace {

using test::FakeLiteLibrary;

const LiteConnectionConfig oneServer = test::servers({"https://lite.example:443"});

// One readable reply for each of the six commands, keyed by the command name.
const std::map<std::string, std::string> kReplies = {
    {"info", R"({"chain_name": "main", "latest_block_height": 120})"},
    {"height", R"({"height": 120})"},
    {"balance", R"({"zbalance": 7, "unconfirmed": 0, "verified_zbalance": 7, "spendable_zbalance": 7, "tbalance": 5})"},
    {"addresses", R"({"z_addresses": ["zs1a"], "t_addresses": ["t1a"]})"},
    {"notes", R"({"unspent_notes": [], "pending_notes": [], "utxos": [], "pending_utxos": []})"},
    {"list", "[]"},
};

LiteRefreshRequest everything() {
    LiteRefreshRequest request;
    request.wantInfo = request.wantHeight = request.wantBalance = true;
    request.wantAddresses = request.wantNotes = request.wantList = true;
    return request;
}

class LiteRefreshServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib().reset();
        // Tests edit this copy, so a reply changed or removed in one test does not carry over into
        // the next.
        replies_ = kReplies;
        lib().onExecute([this](const std::string& command, const std::string&) -> FakeLiteLibrary::Reply {
            const auto it = replies_.find(command);
            // A command without an entry gets no reply at all, which the service reports as a
            // failed bridge call, not as bad JSON.
            if (it == replies_.end()) return std::nullopt;
            return it->second;
        });
    }
    static FakeLiteLibrary& lib() { return FakeLiteLibrary::instance(); }
    std::map<std::string, std::string> replies_;
    // Must stay declared above service_: members are built in this order, and service_ takes the
    // raw pointer from it.
    std::shared_ptr<LiteClientBridge> bridge_ = test::makeFakeBridge();
    LiteRefreshService service_{{}, oneServer, bridge_.get(), true};
};

TEST_F(LiteRefreshServiceTest, AllSixCommandsInTheirFixedOrder) {
    const auto r = service_.run(everything());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(lib().executedCommands(),
              (std::vector<std::string>{"info", "height", "balance", "addresses", "notes", "list"}));
    for (const auto& call : lib().calls()) EXPECT_EQ(call.arguments, "");
    EXPECT_TRUE(r.bundle.complete);
    // Steps are counted when their reply was parsed, so six here means that none of the canned
    // replies was rejected.
    EXPECT_EQ(r.bundle.succeededSteps, 6u);
    EXPECT_EQ(r.bundle.balance.transparentBalance, 5u);
    EXPECT_EQ(r.status.state, LiteSyncStatus::Ready);
    EXPECT_EQ(r.status.message, "lite wallet refresh bundle assembled; runtime wallet state is unchanged");
}

// The flags are set with list first, yet info is still sent first. A bundle is complete when what
// was asked for arrived, so two steps out of two are enough.
TEST_F(LiteRefreshServiceTest, OrderDoesNotDependOnTheFlags) {
    LiteRefreshRequest request;
    request.wantList = request.wantInfo = true;
    const auto r = service_.run(request);
    EXPECT_EQ(lib().executedCommands(), (std::vector<std::string>{"info", "list"}));
    EXPECT_TRUE(r.bundle.complete);
    EXPECT_EQ(r.bundle.succeededSteps, 2u);
}

// An empty request, an unusable server address, disabled calls and a missing bridge are all
// stopped before the first command, as the empty call record at the end confirms.
TEST_F(LiteRefreshServiceTest, PlanningAndReadinessFailuresSendNothing) {
    auto r = service_.run({});
    EXPECT_FALSE(r.planOk);
    EXPECT_EQ(r.planError, "lite refresh request has no commands");
    EXPECT_EQ(r.status.state, LiteSyncStatus::Failed);
    auto request = everything();
    request.serverUrl = "http://lite.example";
    EXPECT_EQ(service_.run(request).statusText, "lite gateway server URL is not usable");
    r = LiteRefreshService({}, oneServer, bridge_.get(), false).run(everything());
    EXPECT_FALSE(r.executed);
    EXPECT_EQ(r.status.message, "lite wallet gateway bridge calls are disabled");
    r = LiteRefreshService({}, oneServer, nullptr, true).run(everything());
    EXPECT_EQ(r.status.message, "lite bridge is unavailable");
    EXPECT_TRUE(lib().calls().empty());
}

TEST_F(LiteRefreshServiceTest, OneBadReplyLeavesTheRestOfTheBundle) {
    replies_["balance"] = "this is not json";
    const auto r = service_.run(everything());
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.bundle.hasBalance);
    EXPECT_FALSE(r.bundle.complete);
    // Index 2 is balance, the third command of the fixed order.
    const auto& balance = r.stepResults.at(2);
    EXPECT_EQ(balance.parseError, LiteReplyError::InvalidJson);
    EXPECT_EQ(balance.responseMarker, "<redacted>");

    // An "Error:" text counts as a failed call, while the text before it was a completed call with
    // an unreadable reply. Both are kept only as the marker.
    replies_["balance"] = "Error: something";
    const auto again = service_.run(everything());
    EXPECT_EQ(again.stepResults.at(2).status.message, "lite wallet gateway bridge call failed");
    EXPECT_EQ(again.stepResults.at(2).responseMarker, "<redacted>");
}

TEST_F(LiteRefreshServiceTest, SyncStatusAloneIsUsable) {
    // With no replies left, all six commands fail; the sync status passed in with the request is
    // then the only data and still makes the result ok.
    replies_.clear();
    auto request = everything();
    request.hasSyncStatus = true;
    request.syncStatus = {0, 0, 1.0, true};
    auto r = service_.run(request);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bundle.succeededSteps, 0u);
    EXPECT_EQ(r.status.state, LiteSyncStatus::Synced);

    request.hasSyncStatus = false;
    r = service_.run(request);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.statusText, "lite wallet gateway bridge call failed");

    // An array that is never closed: the calls succeed but nothing parses, so the message changes
    // from a failed call to no usable data.
    for (auto& [command, text] : kReplies) replies_[command] = "[\"unparsable\"";
    r = service_.run(request);
    EXPECT_EQ(r.statusText, "lite refresh produced no usable data");
}

// Balance, notes and list are held back once info has failed, while height and addresses are still
// asked. The skipped steps keep their place in stepResults, so an index means the same command in
// either case, with bridgeCalled false to mark them.
TEST_F(LiteRefreshServiceTest, CommandsThatSyncFirstAreSkippedWhenInfoFails) {
    replies_.erase("info");
    auto request = everything();
    request.skipSyncingCommandsWhenInfoFails = true;
    const auto r = service_.run(request);
    EXPECT_EQ(lib().executedCommands(), (std::vector<std::string>{"info", "height", "addresses"}));
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.bundle.hasBalance);
    EXPECT_EQ(r.stepResults.size(), 6u);
    EXPECT_FALSE(r.stepResults[2].bridgeCalled);
}

}  // namespace
}  // namespace zentara::wallet
