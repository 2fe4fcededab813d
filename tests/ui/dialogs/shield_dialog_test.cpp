#include "ui/dialogs/shield_dialog.h"

#include <gtest/gtest.h>

#include "node_dialog_fixture.h"
#include "ui/dialogs/shield_operation.h"
#include "ui/widgets/notifications.h"

namespace zentara::ui {
namespace {

using json = nlohmann::json;

class ShieldDialogNode : public test::NodeDialogSuite {
protected:
    void SetUp() override {
        NodeDialogSuite::SetUp();
        host_.wallet.connected = true;
        destination_ = call("z_getnewaddress", {"sapling"});
        host_.wallet.shieldedAddresses.resize(1);
        host_.wallet.shieldedAddresses[0].address = destination_;
    }
    void TearDown() override {
        ShieldDialog::hide();
        sim_->control("/control/set", {{"op_errors", json::object()}});
        NodeDialogSuite::TearDown();
    }

    void fund(double amount, int confirmations, bool shielded = false, bool watchOnly = false) {
        sim_->control("/control/fund", {{"amount", amount},
                                        {"confirmations", confirmations},
                                        {"shielded", shielded},
                                        {"watch_only", watchOnly}});
    }
    void loadScope() {
        ShieldDialog::loadScope(host_);
        ASSERT_TRUE(pumpUntil([] { return ShieldDialog::scopeLoaded(); }));
    }
    // Arms and confirms, as two presses of the main button.
    void confirm() {
        ShieldDialog::pressMain(host_);
        ASSERT_TRUE(ShieldDialog::confirmStep());
        ShieldDialog::pressMain(host_);
    }

    std::string destination_;
};

TEST_F(ShieldDialogNode, ScopeCountsOnlySpendableConfirmedInputs) {
    fund(1.0, 1);
    fund(2.0, 3);
    fund(4.0, 1, false, true);
    fund(3.0, 2, true);
    fund(8.0, 0);  // last: a later funding would mine it
    const services::ShieldScope scope = services::CountShieldScope(&client_);
    EXPECT_TRUE(scope.error.empty()) << scope.error;
    EXPECT_EQ(scope.transparentInputs, 2);
    EXPECT_DOUBLE_EQ(scope.transparentTotal, 3.0);
    EXPECT_EQ(scope.shieldedInputs, 1);
    EXPECT_DOUBLE_EQ(scope.shieldedTotal, 3.0);

    ShieldDialog::openConsolidate();
    loadScope();
    EXPECT_EQ(ShieldDialog::source(), ShieldDialog::Source::Shielded);
}

TEST_F(ShieldDialogNode, ParamsOnTheWireAndOneOperationPerSubmission) {
    fund(1.0, 1);
    fund(2.0, 1);
    ShieldDialog::openMerge();
    ShieldDialog::setDestination(destination_);
    loadScope();
    EXPECT_EQ(ShieldDialog::source(), ShieldDialog::Source::Transparent);
    sim_->fault({{"method", "z_mergetoaddress"}, {"times", 1}, {"delay_ms", 300}});
    confirm();
    EXPECT_TRUE(ShieldDialog::running());
    EXPECT_FALSE(ShieldDialog::mainButtonEnabled(host_));
    ShieldDialog::pressMain(host_);
    ShieldDialog::pressMain(host_);
    ASSERT_TRUE(pumpUntil([] { return !ShieldDialog::opid().empty(); }));
    settle();
    const auto merges = callsOf("z_mergetoaddress");
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_EQ(merges[0], json::parse(R"([["ANY_TADDR"],")" + destination_ + R"(",0.0001,50,50])"));
    EXPECT_EQ(host_.tracked, std::vector<std::string>{ShieldDialog::opid()});
    EXPECT_EQ(ShieldDialog::status(), "Consolidating\xE2\x80\xA6 this can take a few minutes. You can close this window.");

    ASSERT_TRUE(pumpUntil([&] {
        if (ShieldDialog::finished()) return true;
        if (worker_.pendingTasks() == 0) ShieldDialog::pollOperation(host_);
        return false;
    }));
    EXPECT_EQ(ShieldDialog::status(), "Operation completed successfully!");

    ShieldDialog::open(ShieldDialog::Mode::ShieldCoinbase);
    ShieldDialog::setDestination(destination_);
    confirm();
    ASSERT_TRUE(pumpUntil([] { return ShieldDialog::finished(); }));
    const auto shields = callsOf("z_shieldcoinbase");
    ASSERT_EQ(shields.size(), 1u);
    EXPECT_EQ(shields[0], json::parse(R"(["*",")" + destination_ + R"(",0.0001,50])"));
    EXPECT_EQ(ShieldDialog::status(), "Error: Could not find any coinbase funds to shield.");
}

TEST_F(ShieldDialogNode, FailedOperationWithAndWithoutError) {
    struct Case {
        json error;
        std::string status;
    };
    const Case cases[] = {
        {{{"code", -6}, {"message", "Insufficient funds"}}, "Operation failed: Insufficient funds"},
        {{{"message", "hidden"}, {"omit_error", true}}, "Operation failed: Unknown error"},
    };
    for (const Case& c : cases) {
        fund(1.0, 1);
        sim_->control("/control/set", {{"op_errors", {{"z_mergetoaddress", c.error}}}});
        ShieldDialog::openMerge();
        ShieldDialog::setDestination(destination_);
        loadScope();
        confirm();
        ASSERT_TRUE(pumpUntil([] { return !ShieldDialog::opid().empty(); }));
        ASSERT_TRUE(pumpUntil([&] {
            if (ShieldDialog::finished()) return true;
            if (worker_.pendingTasks() == 0) ShieldDialog::pollOperation(host_);
            return false;
        }));
        EXPECT_EQ(ShieldDialog::status(), c.status);
        EXPECT_FALSE(ShieldDialog::running());
    }
}

TEST_F(ShieldDialogNode, LateSubmissionIsTrackedButStaysOutOfANewerOpening) {
    fund(1.0, 1);
    ShieldDialog::openMerge();
    ShieldDialog::setDestination(destination_);
    loadScope();
    sim_->fault({{"method", "z_mergetoaddress"}, {"times", 1}, {"delay_ms", 300}});
    confirm();
    ShieldDialog::openMerge();
    settle();
    EXPECT_TRUE(ShieldDialog::opid().empty());
    EXPECT_TRUE(ShieldDialog::status().empty());
    ASSERT_EQ(host_.tracked.size(), 1u);
    EXPECT_EQ(host_.tracked[0].rfind("opid-", 0), 0u);

    host_.worker = nullptr;
    ShieldDialog::open(ShieldDialog::Mode::ShieldCoinbase);
    ShieldDialog::setDestination(destination_);
    confirm();
    EXPECT_EQ(ShieldDialog::status(), "Error: RPC worker unavailable");
    EXPECT_FALSE(ShieldDialog::running());
}

TEST_F(ShieldDialogNode, FailedScopeLoadWaitsBeforeAskingAgain) {
    sim_->fault({{"method", "listunspent"}, {"times", 1}, {"error", {{"code", -1}, {"message", "busy"}}}});
    ShieldDialog::openMerge();
    ShieldDialog::tick(host_);
    settle();
    EXPECT_FALSE(ShieldDialog::scopeLoaded());
    ShieldDialog::tick(host_);
    ShieldDialog::tick(host_);
    settle();
    EXPECT_EQ(callsOf("listunspent").size(), 1u);
}

// The light wallet's shield takes every transparent coin and pays its own fee: the dialog hands
// the destination to the light wallet and asks no node.
TEST_F(ShieldDialogNode, TheLightWalletShieldsThroughItsOwnShield) {
    Notifications::instance().activeToasts.clear();
    const std::size_t callsBefore = traced().size();
    host_.light = true;
    host_.wallet.transparentBalance = 0.0001;
    ShieldDialog::open(ShieldDialog::Mode::ShieldCoinbase);
    ShieldDialog::setDestination(destination_);
    EXPECT_FALSE(ShieldDialog::mainButtonEnabled(host_)) << "nothing above the fee";
    EXPECT_STREQ(ShieldDisabledReason(host_.wallet, true), "shield_light_nothing");
    EXPECT_EQ(ShieldDisabledReason(host_.wallet, false), nullptr) << "the node shields what it finds";

    host_.wallet.transparentBalance = 2.5;
    ASSERT_TRUE(ShieldDialog::mainButtonEnabled(host_));
    confirm();
    ASSERT_EQ(host_.shields, std::vector<std::string>{destination_});
    EXPECT_TRUE(ShieldDialog::finished());
    EXPECT_FALSE(ShieldDialog::running());
    EXPECT_EQ(ShieldDialog::opid(), std::string(64, 'c'));
    EXPECT_EQ(ShieldDialog::status(), "Shielding transaction sent. The funds show as shielded once it is mined.");
    ASSERT_FALSE(Notifications::instance().activeToasts.empty());
    EXPECT_EQ(Notifications::instance().activeToasts.back().message, ShieldDialog::status());
    ShieldDialog::tick(host_);
    settle();
    EXPECT_EQ(traced().size(), callsBefore) << "no node call: no poll, no operation";

    // A shield whose status is not known is neither told as sent nor as failed.
    host_.shieldAnswer = SendOutcome::unknown("Status not known \xE2\x80\x94 check History before trying again.",
                                              std::string(64, 'd'));
    ShieldDialog::open(ShieldDialog::Mode::ShieldCoinbase);
    ShieldDialog::setDestination(destination_);
    confirm();
    EXPECT_TRUE(ShieldDialog::finished());
    EXPECT_EQ(ShieldDialog::opid(), std::string(64, 'd'));
    EXPECT_EQ(ShieldDialog::status(), "Status not known \xE2\x80\x94 check History before trying again.");
    EXPECT_EQ(Notifications::instance().activeToasts.back().message, ShieldDialog::status());
    EXPECT_EQ(Notifications::instance().activeToasts.back().level, NotificationLevel::Warning);

    host_.shieldAnswer = SendOutcome::failed("Not enough transparent balance to shield");
    ShieldDialog::open(ShieldDialog::Mode::ShieldCoinbase);
    ShieldDialog::setDestination(destination_);
    confirm();
    EXPECT_TRUE(ShieldDialog::finished());
    EXPECT_TRUE(ShieldDialog::opid().empty());
    EXPECT_EQ(ShieldDialog::status(), "Error: Not enough transparent balance to shield");
    EXPECT_EQ(Notifications::instance().activeToasts.back().message,
              "Shield failed: Not enough transparent balance to shield");
}

TEST(ShieldDialogRules, MergeSourcesAndBounds) {
    EXPECT_EQ(services::MergeSources(0), json::array({"ANY_TADDR"}));
    EXPECT_EQ(services::MergeSources(1), json::array({"ANY_SAPLING"}));
    EXPECT_EQ(services::MergeSources(2), json::array({"*"}));
    ShieldDialog::open(ShieldDialog::Mode::Merge);
    ShieldDialog::setFee(-1);
    EXPECT_EQ(ShieldDialog::fee(), 0.0);
    ShieldDialog::setFee(5);
    EXPECT_EQ(ShieldDialog::fee(), 1.0);
    ShieldDialog::setUtxoLimit(0);
    EXPECT_EQ(ShieldDialog::utxoLimit(), 1);
    ShieldDialog::setUtxoLimit(500);
    EXPECT_EQ(ShieldDialog::utxoLimit(), 100);

    test::DialogTestHost host;
    ShieldDialog::setDestination("zs1dest");
    EXPECT_FALSE(ShieldDialog::mainButtonEnabled(host));  // not connected
    host.wallet.connected = true;
    host.wallet.syncing = true;
    EXPECT_FALSE(ShieldDialog::mainButtonEnabled(host));
    host.wallet.syncing = false;
    EXPECT_TRUE(ShieldDialog::mainButtonEnabled(host));
    ShieldDialog::hide();
}

}  // namespace
}  // namespace zentara::ui
