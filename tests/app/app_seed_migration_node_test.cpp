// What the App learns of the open wallet's seed phrase, and the migration's sweep of a legacy
// wallet into a new seed wallet, against the node simulator.
#include <algorithm>

#include <gtest/gtest.h>

#include "app_node_fixture.h"
#include "i18n/i18n.h"
#include "support/test_env.h"
#include "ui/widgets/notifications.h"

namespace zentara::test {
namespace {

using json = nlohmann::json;

// An address of the new wallet: the legacy wallet does not own it.
const std::string kDestination = "zs1" + std::string(75, 'q');

const char* kRecoveryText =
    "Couldn't confirm the earlier sweep \xE2\x80\x94 it may have already completed. Check your balance below before "
    "sweeping again.";

class SeedStatusTest : public AppNodeTest {
protected:
    void SetUp() override {
        AppNodeTest::SetUp();
        ui::Notifications::instance().history.clear();
    }

    void setWalletKind(const char* kind) { sim_->control("/control/set", {{"mnemonic", kind}}); }

    // Runs frames until the node was asked `calls` times for the phrase, and a while longer:
    // time for a request too many to show.
    void runUntilAsked(size_t calls) {
        ASSERT_TRUE(pumpUntil([&] { return paramsOf("z_exportmnemonic").size() >= calls; }));
        pumpUntil([] { return false; }, 0.3);
        ASSERT_TRUE(settle());
    }

    bool reminderShown() {
        const std::string text = I18n::instance().translate("seed_backup_reminder");
        for (const auto& entry : ui::Notifications::instance().history) {
            if (entry.message == text) return true;
        }
        return false;
    }
};

TEST_F(SeedStatusTest, ALegacyWalletIsMarkedAndRemindedOfNothing) {
    connect();
    runUntilAsked(2);
    EXPECT_EQ(app_.seedStatus(), 2);
    EXPECT_TRUE(app_.settings()->seed_backup_reminded);
    EXPECT_FALSE(reminderShown());
    EXPECT_EQ(paramsOf("z_exportmnemonic").size(), 2u);  // the probe and the reminder, once each

    bool called = false;
    app_.exportSeedPhrase([&](bool ok, bool notMnemonic, const std::string& phrase, const std::string& error) {
        called = true;
        EXPECT_FALSE(ok);
        EXPECT_TRUE(notMnemonic);
        EXPECT_EQ(phrase, "");
        EXPECT_EQ(error, "Wallet is not derived from a mnemonic seed");
    });
    ASSERT_TRUE(pumpUntil([&] { return called; }));
}

TEST_F(SeedStatusTest, ASeedWalletIsRemindedOnceForEver) {
    setWalletKind("phrase");
    connect();
    runUntilAsked(2);
    EXPECT_EQ(app_.seedStatus(), 1);
    EXPECT_TRUE(app_.settings()->seed_backup_reminded);
    EXPECT_TRUE(reminderShown());
    const auto& toasts = ui::Notifications::instance().activeToasts;
    const auto toast = std::find_if(toasts.begin(), toasts.end(), [](const ui::Toast& t) {
        return t.message == I18n::instance().translate("seed_backup_reminder");
    });
    ASSERT_NE(toast, toasts.end());
    EXPECT_EQ(toast->level, ui::NotificationLevel::Info);
    EXPECT_EQ(toast->durationSeconds, 12.0f);

    // The flag survives the connection; the status is learned again.
    app_.handleConnectionLost("test");
    EXPECT_EQ(app_.seedStatus(), 0);
    ui::Notifications::instance().history.clear();
    connect();
    runUntilAsked(3);
    EXPECT_EQ(app_.seedStatus(), 1);
    EXPECT_FALSE(reminderShown());
    EXPECT_EQ(paramsOf("z_exportmnemonic").size(), 3u);
}

// A node that cannot answer is asked a bounded number of times per connection, never every frame.
TEST_F(SeedStatusTest, ANodeThatCannotTellIsNotAskedEveryFrame) {
    struct Case {
        const char* what;
        const char* kind;
        json error;  // a scripted failure of every call, or null
        size_t callsPerConnection;
    };
    const Case cases[] = {
        {"no export method", "missing", nullptr, 2},
        {"another failure", "phrase", {{"code", -1}, {"message", "Wallet busy"}}, 6},
    };
    for (const Case& c : cases) {
        sim_->reset();
        setWalletKind(c.kind);
        if (!c.error.is_null()) sim_->fault({{"method", "z_exportmnemonic"}, {"error", c.error}});
        connect();
        runUntilAsked(c.callsPerConnection);
        EXPECT_EQ(app_.seedStatus(), 3) << c.what;
        EXPECT_EQ(paramsOf("z_exportmnemonic").size(), c.callsPerConnection) << c.what;
        EXPECT_FALSE(app_.settings()->seed_backup_reminded) << c.what;

        // The next connection asks again, as few times.
        app_.handleConnectionLost("test");
        connect();
        runUntilAsked(2 * c.callsPerConnection);
        EXPECT_EQ(paramsOf("z_exportmnemonic").size(), 2 * c.callsPerConnection) << c.what;
        app_.handleConnectionLost("test");
    }
}

class SeedMigrationTest : public AppNodeTest {
protected:
    void SetUp() override {
        AppNodeTest::SetUp();
        fund(newTransparentAddress(), 1.0);
        fund(newShieldedAddress(), 0.5);
        connect();
        // The probe and reminder of the connection are done; only the migration asks from here.
        ASSERT_TRUE(pumpUntil([&] { return app_.seedStatus() == 2; }));
        ASSERT_TRUE(settle());
        sim_->reset();
    }

    // A new seed wallet exists; the settings say how far its sweep got.
    void pendingMigration(const std::string& txid = "", const std::string& opid = "", bool submitted = false) {
        Settings& settings = *app_.settings();
        settings.seed_migration_pending = true;
        settings.seed_migration_dest = kDestination;
        settings.seed_migration_temp_dir = makeTempDir("seed-migrate").string();
        settings.seed_migration_sweep_txid = txid;
        settings.seed_migration_sweep_opid = opid;
        settings.seed_migration_sweep_submitted = submitted;
    }

    // Merges everything to the destination on the node itself; the txid once it is done.
    std::string sweepOnNode() {
        const json merge =
            node_.call("z_mergetoaddress", json::array({json::array({"ANY_TADDR", "ANY_ZADDR"}), kDestination, 0.0001, 0, 0}));
        const std::string opid = merge["opid"].get<std::string>();
        json status;
        waitFor(
            [&] {
                status = node_.call("z_getoperationstatus", json::array({json::array({opid})}))[0];
                return status["status"] == "success";
            },
            test::kMustCome);
        return status["result"]["txid"].get<std::string>();
    }
};

TEST_F(SeedMigrationTest, TheSweepMovesEverythingAndIsFollowedToItsConfirmation) {
    pendingMigration();
    app_.openSeedMigration();
    EXPECT_TRUE(app_.migrationDialogOpen());
    EXPECT_EQ(app_.migrationState(), 3);
    ASSERT_TRUE(pumpUntil([&] { return app_.migrationBalanceKnown(); }));
    EXPECT_DOUBLE_EQ(app_.migrationBalance(), 1.5);

    app_.beginSweepToSeedWallet();
    EXPECT_EQ(app_.migrationState(), 4);
    EXPECT_EQ(app_.migrationStatus(), "Building the sweep transaction\xE2\x80\xA6");
    EXPECT_TRUE(app_.settings()->seed_migration_sweep_submitted);
    ASSERT_TRUE(pumpUntil([&] { return app_.migrationState() != 4; }, test::kMustComeSeconds, true)) << app_.migrationStatus();
    ASSERT_EQ(app_.migrationState(), 5) << app_.migrationStatus();

    const auto merges = paramsOf("z_mergetoaddress");
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_EQ(merges[0], json::parse(R"([["ANY_TADDR","ANY_ZADDR"],")" + kDestination + R"(",0.0001,0,0])"));
    EXPECT_EQ(app_.migrationTxid().size(), 64u);
    EXPECT_EQ(app_.settings()->seed_migration_sweep_txid, app_.migrationTxid());
    EXPECT_EQ(app_.settings()->seed_migration_sweep_opid, "");
    EXPECT_EQ(app_.migrationStatus(), "");

    // The next frame asks for the confirmations and what is left behind.
    ASSERT_TRUE(pumpUntil([&] { return app_.migrationRemaining() >= 0; }));
    EXPECT_EQ(app_.migrationConfirmations(), 0);
    EXPECT_DOUBLE_EQ(app_.migrationRemaining(), 0.0);
    sim_->control("/control/mine", {{"blocks", 2}});
    app_.pollSweepStatus();
    EXPECT_TRUE(app_.sweepCheckInFlight());
    app_.pollSweepStatus();  // one at a time
    ASSERT_TRUE(pumpUntil([&] { return app_.migrationConfirmations() == 2; }));
    EXPECT_EQ(paramsOf("gettransaction").size(), 2u);

    for (const char* source : {"Migrate / balance", "Migrate / sweep", "Migrate / confirm"}) {
        EXPECT_FALSE(methodsFrom(source).empty()) << source;
    }
}

TEST_F(SeedMigrationTest, ASweepThatDoesNotStartEndsTheMigrationWithTheReason) {
    struct Case {
        const char* what;
        json fault;
        std::string status;
    };
    const Case cases[] = {
        {"no operation id", {{"result", {{"mergingUTXOs", 1}}}}, "The daemon returned no operation id for the sweep."},
        {"a node error", {{"error", {{"code", -6}, {"message", "Could not find any funds to merge."}}}},
         "Could not find any funds to merge."},
        {"an id that is no text", {{"result", {{"opid", 7}}}},
         "[json.exception.type_error.302] type must be string, but is number"},
    };
    for (const Case& c : cases) {
        pendingMigration();
        app_.openSeedMigration();
        json fault = c.fault;
        fault["method"] = "z_mergetoaddress";
        fault["times"] = 1;
        sim_->fault(fault);
        app_.beginSweepToSeedWallet();
        ASSERT_TRUE(pumpUntil([&] { return app_.migrationState() != 4; })) << c.what;
        EXPECT_EQ(app_.migrationState(), 8) << c.what;
        EXPECT_EQ(app_.migrationStatus(), c.status) << c.what;
        EXPECT_FALSE(app_.settings()->seed_migration_sweep_submitted) << c.what;
        EXPECT_TRUE(app_.pendingOperationIds().empty()) << c.what;
    }
}

TEST_F(SeedMigrationTest, AResumedSweepTheNodeForgotGoesBackToTheBalance) {
    pendingMigration("", "opid-from-before-the-restart", true);
    app_.openSeedMigration();
    EXPECT_EQ(app_.migrationState(), 4);
    EXPECT_EQ(app_.migrationStatus(), "Checking on the previous sweep\xE2\x80\xA6");
    ASSERT_EQ(app_.pendingOperationIds(), std::vector<std::string>{"opid-from-before-the-restart"});

    ASSERT_TRUE(pumpUntil([&] { return app_.migrationState() != 4; }, test::kMustComeSeconds, true));
    EXPECT_EQ(app_.migrationState(), 3);
    EXPECT_EQ(app_.migrationStatus(), kRecoveryText);
    EXPECT_EQ(app_.settings()->seed_migration_sweep_opid, "");
    EXPECT_TRUE(app_.settings()->seed_migration_sweep_submitted);
    ASSERT_TRUE(pumpUntil([&] { return app_.migrationBalanceKnown(); }));
    EXPECT_DOUBLE_EQ(app_.migrationBalance(), 1.5);
}

TEST_F(SeedMigrationTest, AResumeFindsTheSubmittedSweepByItsDestination) {
    sweepOnNode();
    fund(newTransparentAddress(), 0.25);
    const std::string last = sweepOnNode();
    sim_->reset();

    pendingMigration("", "", true);
    app_.openSeedMigration();
    EXPECT_EQ(app_.migrationState(), 3);
    ASSERT_TRUE(pumpUntil([&] { return app_.migrationState() == 5; }));
    EXPECT_EQ(app_.migrationTxid(), last);  // the later of the two
    EXPECT_EQ(app_.settings()->seed_migration_sweep_txid, last);
    EXPECT_EQ(paramsOf("z_listsentbyaddress"), std::vector<json>{json::array({kDestination, 0})});
    EXPECT_EQ(methodsFrom("Migrate / locate sweep"), std::vector<std::string>{"z_listsentbyaddress"});

    // A stored txid resumes straight at the confirmations.
    app_.openSeedMigration();
    EXPECT_EQ(app_.migrationState(), 5);
    EXPECT_EQ(app_.migrationTxid(), last);
    ASSERT_TRUE(pumpUntil([&] { return app_.migrationRemaining() >= 0; }));
    EXPECT_GE(app_.migrationConfirmations(), 0);
}

// A balance the node gives in a shape other than a decimal text is read as a number or not at
// all: never as an empty wallet that invites adopting over unswept funds.
TEST_F(SeedMigrationTest, OnlyABalanceTheNodeGaveIsShown) {
    struct Case {
        const char* what;
        json reply;
        bool known;
        double balance;
    };
    const Case cases[] = {
        {"decimal text", {{"total", "2.50000000"}}, true, 2.5},
        {"number", {{"total", 0.75}}, true, 0.75},
        {"no total", {{"transparent", "1.0"}}, false, 0},
        {"text that is no number", {{"total", "lots"}}, false, 0},
        {"not an object", json::array(), false, 0},
    };
    pendingMigration();
    for (const Case& c : cases) {
        sim_->reset();
        sim_->fault({{"method", "z_gettotalbalance"}, {"times", 1}, {"result", c.reply}});
        app_.openSeedMigration();
        ASSERT_FALSE(app_.migrationBalanceKnown()) << c.what;
        ASSERT_TRUE(pumpUntil([&] { return paramsOf("z_gettotalbalance").size() == 1; })) << c.what;
        // Past the answer's arrival: a balance it tells comes, one it does not never does.
        if (c.known) {
            ASSERT_TRUE(pumpUntil([&] { return app_.migrationBalanceKnown(); })) << c.what;
            EXPECT_DOUBLE_EQ(app_.migrationBalance(), c.balance) << c.what;
        } else {
            pumpUntil([] { return false; }, 0.5);
            ASSERT_TRUE(settle()) << c.what;
            EXPECT_FALSE(app_.migrationBalanceKnown()) << c.what;
        }
    }
}

}  // namespace
}  // namespace zentara::test
