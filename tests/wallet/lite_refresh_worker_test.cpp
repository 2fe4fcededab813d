/*
 * Runs single refresh cycles against a fake library and checks both the commands sent and the
 * snapshot built from the replies. A cycle reads the sync and encryption status first; the wallet
 * data follows only when the first sync has finished, and the server's answer to info decides how
 * much of it is asked. The sync position shown combines the library's status, the wallet's height
 * and the server's latest block. The last test goes through a controller, which hands its
 * snapshots over to be taken.
 */
#include <gtest/gtest.h>

#include <map>

#include "wallet/controller_fixture.h"

namespace zentara::wallet {
namespace {

using test::FakeLiteLibrary;

// A wallet at block 130 with a server also at block 130, unlocked and not syncing. Tests start
// from this picture and spoil one part of it.
const std::map<std::string, std::string> kHealthy = {
    {"syncstatus", R"({"syncing": "false"})"},
    {"encryptionstatus", R"({"encrypted": true, "locked": false})"},
    {"info", R"({"chain_name": "main", "latest_block_height": 130})"},
    {"height", R"({"height": 130})"},
    {"balance", R"({"zbalance": 7, "unconfirmed": 0, "verified_zbalance": 7, "spendable_zbalance": 7, "tbalance": 5})"},
    {"addresses", R"({"z_addresses": ["zs1a"], "t_addresses": []})"},
    {"notes", R"({"unspent_notes": [], "pending_notes": [], "utxos": [], "pending_utxos": []})"},
    {"list", "[]"},
};

class RefreshCycle : public ::testing::Test {
protected:
    void SetUp() override {
        FakeLiteLibrary::instance().reset();
        replies_ = kHealthy;
        FakeLiteLibrary::instance().onExecute(
            [this](const std::string& command, const std::string&) -> FakeLiteLibrary::Reply {
                const auto it = replies_.find(command);
                if (it == replies_.end()) return std::nullopt;
                return it->second;
            });
        // With the wallet open and the first sync marked as finished, a cycle goes on past the two
        // status commands. Tests that need an earlier stage set these back.
        context_.walletOpen = true;
        context_.syncFinished->store(true);
    }
    std::map<std::string, std::string> replies_;
    // The flag starts as false and is shared through a pointer, so a test can change it after the
    // context was built. No server watch is passed here.
    LiteRefreshContext context_{test::makeFakeBridge(), {}, test::servers({"https://a.example"}), true,
                                std::make_shared<std::atomic<bool>>(false)};
};

TEST_F(RefreshCycle, FullCycleAtTheServersTipIsSynced) {
    const auto snapshot = runLiteRefreshCycle(context_);
    ASSERT_TRUE(snapshot);
    // Height is asked a second time at the end, after list. The commands in between may move the
    // wallet forward, and the position shown should match the data just read.
    EXPECT_EQ(FakeLiteLibrary::instance().executedCommands(),
              (std::vector<std::string>{"syncstatus", "encryptionstatus", "info", "height", "balance", "addresses",
                                        "notes", "list", "height"}));
    EXPECT_TRUE(snapshot->hasBalances);
    EXPECT_TRUE(snapshot->hasEncryption);
    EXPECT_TRUE(snapshot->encrypted);
    EXPECT_TRUE(snapshot->serverReachable);
    EXPECT_TRUE(snapshot->syncComplete);
    EXPECT_EQ(snapshot->syncedBlocks, 130u);
    EXPECT_EQ(snapshot->totalBlocks, 130u);
}

// The picture says "locked" as it was read; an unlock that ends before the picture is shown
// makes that answer stale, and the application must not put the lock back on from it.
TEST_F(RefreshCycle, AnEncryptionAnswerReadBeforeAnUnlockIsStaleAfterIt) {
    replies_["encryptionstatus"] = R"({"encrypted": true, "locked": true})";
    replies_["unlock"] = R"({"result": "success"})";
    const auto before = runLiteRefreshCycle(context_);
    ASSERT_TRUE(before && before->hasEncryption && before->locked);
    // The stamp in the snapshot equals the bridge's counter as long as no key command ran since
    // the answer was read. The unlock below moves the counter, so comparing the two numbers is
    // enough to spot an old answer.
    EXPECT_EQ(before->keyStateStamp, context_.bridge->keyStateChanges());
    context_.bridge->execute("unlock", "correct horse");
    EXPECT_NE(before->keyStateStamp, context_.bridge->keyStateChanges());
    // The fake does not keep a lock state, so the unlocked answer has to be set by hand before the
    // next cycle.
    replies_["encryptionstatus"] = R"({"encrypted": true, "locked": false})";
    const auto after = runLiteRefreshCycle(context_);
    ASSERT_TRUE(after && after->hasEncryption);
    EXPECT_FALSE(after->locked);
    EXPECT_EQ(after->keyStateStamp, context_.bridge->keyStateChanges());
}

// The library still says that no sync is running, but the wallet's height is below the server's
// block, and that decides: 65 of 130 blocks gives a progress of 0.5.
TEST_F(RefreshCycle, WalletBehindTheTipIsStillSyncing) {
    replies_["height"] = R"({"height": 65})";
    const auto snapshot = runLiteRefreshCycle(context_);
    ASSERT_TRUE(snapshot);
    EXPECT_FALSE(snapshot->syncComplete);
    EXPECT_EQ(snapshot->syncedBlocks, 65u);
    EXPECT_EQ(snapshot->totalBlocks, 130u);
    EXPECT_DOUBLE_EQ(snapshot->syncProgress, 0.5);
}

// Without info there is no tip to compare with, so the healthy sync status alone must not show the
// wallet as synced. Balance, notes and list are left out, and so is the closing height.
TEST_F(RefreshCycle, UnreachableServerIsNotShownSyncedAndSkipsTheSyncingCommands) {
    replies_["info"] = "Error: transport error: connection refused";
    const auto snapshot = runLiteRefreshCycle(context_);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(FakeLiteLibrary::instance().executedCommands(),
              (std::vector<std::string>{"syncstatus", "encryptionstatus", "info", "height", "addresses"}));
    EXPECT_TRUE(snapshot->hasServerCheck);
    EXPECT_FALSE(snapshot->serverReachable);
    EXPECT_FALSE(snapshot->hasSync && snapshot->syncComplete);
    EXPECT_FALSE(snapshot->hasBalances);
    EXPECT_TRUE(snapshot->hasAddresses);
}

// A wallet opened while its server was away: its server has never answered, so the syncing
// commands are asked all the same (the library answers them from the wallet at once), and the
// watch marks the wallet offline.
TEST_F(RefreshCycle, AWalletWhoseServerNeverAnsweredStillShowsItsBalance) {
    // The watch is reset and has noted no answer, which is what sets this case apart from the one
    // above, where the context has no watch and the same failure skips the commands.
    auto watch = std::make_shared<LiteServerWatch>();
    watch->reset(LiteServerWatch::Clock::now());
    LiteRefreshContext context{test::makeFakeBridge(), {}, test::servers({"https://a.example"}), true,
                               std::make_shared<std::atomic<bool>>(true), watch};
    context.walletOpen = true;
    replies_["info"] = "Error: transport error: connection refused";
    const auto snapshot = runLiteRefreshCycle(context);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(FakeLiteLibrary::instance().executedCommands(),
              (std::vector<std::string>{"syncstatus", "encryptionstatus", "info", "height", "balance", "addresses",
                                        "notes", "list"}));
    EXPECT_TRUE(snapshot->hasBalances);
    // Offline stands for a server that has not answered since the reset. After an answer was
    // noted, the same silence reads NotAnswering.
    EXPECT_EQ(watch->health(LiteServerWatch::Clock::now()), LiteServerHealth::Offline);

    // Once it has answered, a silent server no longer holds the syncing commands.
    watch->noteAnswer(LiteServerWatch::Clock::now());
    // Resetting makes the command list below cover the second cycle alone. The handler is
    // installed again afterwards, because the reset puts the fake back to its starting state.
    FakeLiteLibrary::instance().reset();
    FakeLiteLibrary::instance().onExecute([this](const std::string& command, const std::string&) -> FakeLiteLibrary::Reply {
        const auto it = replies_.find(command);
        if (it == replies_.end()) return std::nullopt;
        return it->second;
    });
    ASSERT_TRUE(runLiteRefreshCycle(context));
    EXPECT_EQ(FakeLiteLibrary::instance().executedCommands(),
              (std::vector<std::string>{"syncstatus", "encryptionstatus", "info", "height", "addresses"}));
    EXPECT_EQ(watch->health(LiteServerWatch::Clock::now()), LiteServerHealth::NotAnswering);
}

// A height of zero is not taken as a position. The snapshot keeps the 10 of 40 blocks from the
// sync status instead of falling back to the start.
TEST_F(RefreshCycle, ZeroHeightLeavesTheMappedSyncPosition) {
    replies_["height"] = R"({"height": 0})";
    replies_["syncstatus"] = R"({"syncing": "true", "synced_blocks": 10, "total_blocks": 40})";
    const auto snapshot = runLiteRefreshCycle(context_);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->syncedBlocks, 10u);
    EXPECT_EQ(snapshot->totalBlocks, 40u);
    EXPECT_FALSE(snapshot->syncComplete);
}

TEST_F(RefreshCycle, BeforeTheFirstSyncEndsOnlyThePositionIsShown) {
    // Until the first sync has finished, a cycle stops after the two status commands and asks for
    // no balance.
    context_.syncFinished->store(false);
    auto snapshot = runLiteRefreshCycle(context_);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(FakeLiteLibrary::instance().executedCommands(),
              (std::vector<std::string>{"syncstatus", "encryptionstatus"}));
    EXPECT_TRUE(snapshot->hasSync);
    EXPECT_FALSE(snapshot->syncComplete);
    // The library says it is not syncing, which could be read as done; before the first pass has
    // ended it must count as no progress.
    EXPECT_EQ(snapshot->syncProgress, 0.0) << "'no sync running' before the first pass ended";
    EXPECT_FALSE(snapshot->hasBalances);
    replies_["syncstatus"] = R"({"syncing": "true", "synced_blocks": 10, "total_blocks": 40})";
    snapshot = runLiteRefreshCycle(context_);
    // 10 of 40 blocks.
    EXPECT_DOUBLE_EQ(snapshot->syncProgress, 0.25);
    // At this stage the sync position is what the snapshot is for, so without it there is none,
    // even though the encryption status still answers.
    replies_.erase("syncstatus");
    EXPECT_FALSE(runLiteRefreshCycle(context_));
    context_.walletOpen = false;
    EXPECT_FALSE(runLiteRefreshCycle(context_));
}

// When no command gets a reply, the cycle returns nothing rather than an empty snapshot, so a
// caller cannot mistake a failed read for an empty wallet.
TEST_F(RefreshCycle, NothingUsableGivesNoSnapshot) {
    replies_.clear();
    EXPECT_FALSE(runLiteRefreshCycle(context_));
}

using RefreshWorker = test::ControllerTest;

TEST_F(RefreshWorker, PublishesSnapshotsForTheUiThread) {
    // Opening a wallet sends commands that are not in the table, so those get a plain success. The
    // handler captures nothing and reads only a constant map, so it does not depend on the
    // fixture.
    FakeLiteLibrary::instance().onExecute([](const std::string& command, const std::string&) -> FakeLiteLibrary::Reply {
        const auto it = kHealthy.find(command);
        if (it != kHealthy.end()) return it->second;
        return std::string(R"({"result": "success"})");
    });
    auto& c = makeOpen();
    LiteWalletSnapshot snapshot;
    // The snapshot is not ready at a known moment, so the test polls until one can be taken.
    // Taking it empties the slot, and a second take straight away returns false.
    ASSERT_TRUE(test::waitFor([&] { return c.takeWalletSnapshot(snapshot); }));
    EXPECT_FALSE(c.takeWalletSnapshot(snapshot)) << "taken once";
    ASSERT_TRUE(c.refreshOnce());
}

}  // namespace
}  // namespace zentara::wallet
