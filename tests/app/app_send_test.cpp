/*
 * Sends shielded payments through the app to the simulated node and checks what the node receives,
 * what the caller is told and which figures the app shows meanwhile. An accepted send yields an
 * operation id, which stands in the transaction list as a placeholder row until the operation ends
 * and the stored callback runs. The simulator tests steer this with setOperationStep(), which sets
 * how soon an operation ends, and fault(), which replaces a reply; the source must be funded and
 * connected first. The last tests call the same bookkeeping directly on an App without a node.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "app_node_fixture.h"

namespace zentara {
namespace {

using test::AppNodeTest;

// Keeps the latest result of one send and counts the reports, so that a test can also catch a
// callback that runs twice.
struct Outcome {
    // The other fields start out looking like a failure, so only this count tells "not called yet"
    // from "failed".
    int calls = 0;
    bool ok = false;
    SendFate fate = SendFate::Failed;
    std::string detail;  // the transaction id when sent, else the words

    // The callback holds a pointer to this object, which must therefore stay in place until the
    // send has ended.
    App::SendCallback callback() {
        return [this](const SendOutcome& outcome) {
            ++calls;
            ok = outcome.sent();
            fate = outcome.fate;
            detail = ok ? outcome.txid : outcome.text;
        };
    }
};

class AppSendTest : public AppNodeTest {
protected:
    void SetUp() override {
        AppNodeTest::SetUp();
        from_ = newShieldedAddress();
        to_ = newShieldedAddress();
    }

    // Funds the source, connects and brings the address rows in.
    void connectFunded(double amount) {
        // The funds are there before the app connects, so the address rows it then loads already
        // carry the balance.
        fund(from_, amount);
        connect();
        app_.refreshAddressData();
        ASSERT_TRUE(settle());
    }

    std::string from_;
    std::string to_;
};

TEST_F(AppSendTest, TheNodeGetsExactlyTheRecipientsTheUserTyped) {
    connectFunded(5.0);
    // A step this long keeps the operation unfinished while its pending state is checked.
    setOperationStep(600000);
    Outcome first;
    app_.sendTransaction(from_, to_, 1.5, 0.0001, "hello", first.callback());
    // Zero means that the node has answered the submission, not that the operation has ended.
    ASSERT_TRUE(pumpUntil([this] { return app_.sendsSubmitting() == 0; }));
    const auto sent = paramsOf("z_sendmany");
    ASSERT_EQ(sent.size(), 1u);
    // The amount travels as text with eight decimals, 1.5 as "1.50000000", while the fee stays a
    // number. Parsed values are compared, so spacing and key order do not matter.
    const nlohmann::json expected = nlohmann::json::parse(R"([")" + from_ + R"(",[{"address":")" + to_ +
                                                          R"(","amount":"1.50000000","memo":"utf8:hello"}],1,0.0001])");
    EXPECT_EQ(sent[0], expected);
    EXPECT_EQ(first.calls, 0);  // waits for the operation
    ASSERT_EQ(app_.pendingOperationIds().size(), 1u);
    const std::string opid = app_.pendingOperationIds().front();
    ASSERT_FALSE(app_.state().transactions.empty());
    // Until the real transaction is known, the operation id fills the row's transaction id. The
    // amount is negative and leaves out the fee.
    EXPECT_EQ(app_.state().transactions.front().txid, opid);
    EXPECT_EQ(app_.state().transactions.front().amount, -1.5);

    setOperationStep(1);
    Outcome second;
    // A pending operation does not block another send; only a submission still in flight does.
    app_.sendTransaction(from_, to_, 0.25, 0.0001, "", second.callback());
    ASSERT_TRUE(pumpUntil([this] { return app_.sendsSubmitting() == 0; }));
    const auto all = paramsOf("z_sendmany");
    ASSERT_EQ(all.size(), 2u);
    // An empty memo leaves the key out altogether.
    EXPECT_FALSE(all[1][1][0].contains("memo"));
}

TEST_F(AppSendTest, RefusalsComeAtOnceAndChangeNothing) {
    // Added before connecting, so that the address refresh brings it in as a row.
    const std::string watched = sim_->control("/control/watch_shielded")["address"];
    connectFunded(5.0);
    // Makes sure the row is present and not spendable; otherwise the refusal below could be that
    // of an unknown address.
    ASSERT_TRUE(std::any_of(app_.state().shieldedAddresses.begin(), app_.state().shieldedAddresses.end(),
                            [&](const AddressInfo& row) { return row.address == watched && !row.isMine; }));

    Outcome viewOnly;
    app_.sendTransaction(watched, to_, 0.5, 0.0001, "", viewOnly.callback());
    // Nothing is pumped between the call and this check: a refusal runs the callback before
    // sendTransaction() returns.
    EXPECT_EQ(viewOnly.calls, 1);
    EXPECT_EQ(viewOnly.detail,
              "This is a view-only address (no spending key). Import the spending key to send from this address.");

    Outcome unknown;
    app_.sendTransaction("zs1notinthewallet", to_, 0.5, 0.0001, "", unknown.callback());
    EXPECT_EQ(unknown.calls, 1);
    EXPECT_FALSE(unknown.ok);

    Outcome first;
    Outcome second;
    app_.sendTransaction(from_, to_, 0.5, 0.0001, "", first.callback());
    // Also without pumping in between, so the first send is still being submitted when the second
    // asks.
    app_.sendTransaction(from_, to_, 0.5, 0.0001, "", second.callback());
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.detail, "A transaction is already being submitted \xE2\x80\x94 please wait.");
    // Waits for the first submission to finish, so that the count below is final: one request,
    // from the send that was accepted.
    ASSERT_TRUE(pumpUntil([this] { return app_.sendsSubmitting() == 0; }));
    EXPECT_EQ(paramsOf("z_sendmany").size(), 1u);
    EXPECT_TRUE(paramsOf("z_sendmany")[0][0] == from_);
}

TEST_F(AppSendTest, NotConnectedIsRefused) {
    Outcome outcome;
    // The address is a real one of the wallet, so the missing connection is the only reason to
    // refuse.
    app_.sendTransaction(from_, to_, 0.5, 0.0001, "", outcome.callback());
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.detail, "Not connected");
}

TEST_F(AppSendTest, AReplyThatIsNoOperationIdFailsTheSendWithTheTypeError) {
    connectFunded(5.0);
    // A number comes back where the operation id should be a string.
    sim_->fault({{"method", "z_sendmany"}, {"result", 5}});
    Outcome outcome;
    app_.sendTransaction(from_, to_, 0.5, 0.0001, "", outcome.callback());
    // The flag is up while the send is being submitted, and the failure has to take it down again.
    EXPECT_TRUE(app_.historyLoading());
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls > 0; }));
    EXPECT_FALSE(outcome.ok);
    // This is the JSON library's own message without its bracketed prefix.
    EXPECT_EQ(outcome.detail, "type must be string, but is number");
    EXPECT_FALSE(app_.historyLoading());
    EXPECT_TRUE(app_.pendingOperationIds().empty());
    EXPECT_TRUE(app_.pendingSends().empty());
}

TEST_F(AppSendTest, AMissingFeeIsPaidFromTheSourceOnceAndTheSecondFailureReachesTheCaller) {
    // The source holds exactly the amount to send, so the fee is missing: 1.5 + 0.0001 = 1.5001 is
    // needed and 1.5 is there.
    connectFunded(1.5);
    Outcome outcome;
    app_.sendTransaction(from_, to_, 1.5, 0.0001, "hi", outcome.callback());
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls > 0; }, test::kMustComeSeconds, true));
    const auto sent = paramsOf("z_sendmany");
    ASSERT_EQ(sent.size(), 2u);
    const nlohmann::json retryOutputs = nlohmann::json::parse(R"([{"address":")" + to_ +
                                                              R"(","amount":"1.50000000","memo":"utf8:hi"},{"address":")" +
                                                              from_ + R"(","amount":"0.00010000"}])");
    // The retry keeps the recipient's output unchanged and adds one of the fee's size back to the
    // source.
    EXPECT_EQ(sent[1][1], retryOutputs);
    EXPECT_FALSE(outcome.ok);
    // The added output raises the need to 1.5 + 0.0001 + 0.0001 = 1.5002, so the retry fails as
    // well. This second text is the one reported.
    EXPECT_EQ(outcome.detail, "Insufficient shielded funds, have 1.50000000, need 1.50020000");
    // The first failure was used up by the retry and never reached the caller.
    EXPECT_EQ(outcome.calls, 1);
    ASSERT_TRUE(pumpUntil([this] { return app_.pendingOperationIds().empty(); }, test::kMustComeSeconds, true));
    EXPECT_TRUE(app_.pendingSends().empty());
    // Both amounts came back: the wallet shows its figure again.
    for (const AddressInfo& row : app_.state().shieldedAddresses) {
        if (row.address == from_) {
            EXPECT_DOUBLE_EQ(row.spendable, 1.5);
        }
    }
}

TEST_F(AppSendTest, APendingSendStaysListedUntilItsOperationEndsAndIsNeverSaved) {
    fund(newTransparentAddress(), 2.0);  // a row that the snapshot can hold
    connectFunded(5.0);
    app_.refreshCoreData();
    ASSERT_TRUE(settle());
    // The figures before the send, taken once the refresh has settled; the later checks are
    // relative to them.
    const double shielded = app_.state().shieldedConfirmed;
    const double total = app_.state().totalConfirmed;
    const double unconfirmed = app_.state().unconfirmedBalance;

    setOperationStep(600000);
    Outcome outcome;
    app_.sendTransaction(from_, to_, 1.0, 0.0001, "", outcome.callback());
    // Idle as well, so that no reply still under way can change the figures while they are
    // compared.
    ASSERT_TRUE(pumpUntil([this] { return !app_.pendingOperationIds().empty() && idle(); }));
    const std::string opid = app_.pendingOperationIds().front();
    auto listed = [&] {
        const auto& rows = app_.state().transactions;
        return std::any_of(rows.begin(), rows.end(), [&](const TransactionInfo& row) { return row.txid == opid; });
    };
    // The amount of 1.0 moves from the confirmed figures to the unconfirmed one. The fee is not
    // counted.
    auto checkFigures = [&](const char* when) {
        EXPECT_DOUBLE_EQ(app_.state().shieldedConfirmed, shielded - 1.0) << when;
        EXPECT_DOUBLE_EQ(app_.state().totalConfirmed, total - 1.0) << when;
        EXPECT_DOUBLE_EQ(app_.state().unconfirmedBalance, unconfirmed + 1.0) << when;
    };
    checkFigures("after the send");
    for (int round = 0; round < 2; ++round) {
        app_.refreshTransactionData();  // the first round brings the addresses in first
        ASSERT_TRUE(settle());
        // Each refresh brings a list from the node, which does not know the placeholder, so the
        // app has to put the row back every time.
        app_.refreshTransactionData();
        ASSERT_TRUE(settle());
        EXPECT_TRUE(listed()) << round;
    }
    app_.refreshService().makeTimerDue(Service::RefreshTimer::RecentTransactions);
    app_.refreshRecentTransactionData();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(listed());
    // The node's balances still include the pending amount, so the app must take it out of the new
    // figures again.
    app_.refreshCoreData();
    ASSERT_TRUE(settle());
    checkFigures("after a core result with balances");
    // Without new balances the figures are already reduced and must stay so: deducting again would
    // show 2.0 less instead of 1.0.
    sim_->fault({{"method", "z_gettotalbalance"}, {"error", {{"code", -1}, {"message", "busy"}}}});
    app_.refreshCoreData();
    ASSERT_TRUE(settle());
    checkFigures("after a core result without balances");
    sim_->reset();

    // The saved snapshot holds the node's rows only.
    app_.wipeUnlockedState();
    // The shown rows are set aside while the saved ones are loaded in their place, then put back
    // for the checks that follow.
    std::vector<TransactionInfo> shown = app_.state().transactions;
    app_.state().transactions.clear();
    app_.loadTransactionHistory();
    // Without a loaded snapshot the loop below would run over an empty list and prove nothing.
    ASSERT_TRUE(app_.historyLoadedFromCache());
    for (const TransactionInfo& row : app_.state().transactions) EXPECT_NE(row.txid, opid);
    app_.state().transactions = shown;

    // Lets the operation finish now: its placeholder gives way to a row with the real transaction
    // id, which the outcome carries.
    setOperationStep(1);
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls > 0; }, test::kMustComeSeconds, true));
    EXPECT_TRUE(outcome.ok);
    EXPECT_FALSE(listed());
    const auto& rows = app_.state().transactions;
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const TransactionInfo& row) { return row.txid == outcome.detail; }));
}

// The node may have sent it before it forgot it: the amount stays out until a refresh tells.
TEST_F(AppSendTest, AnOperationTheNodeForgotEndsUnconfirmedAndKeepsTheAmountOut) {
    connectFunded(5.0);
    setOperationStep(600000);
    Outcome outcome;
    app_.sendTransaction(from_, to_, 1.0, 0.0001, "", outcome.callback());
    ASSERT_TRUE(pumpUntil([this] { return !app_.pendingOperationIds().empty(); }));
    // The operations vanish after the app has taken the id, so its next status request finds
    // nothing under it.
    sim_->control("/control/drop_operations");
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls > 0; }, test::kMustComeSeconds, true));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.fate, SendFate::Unknown) << "neither sent nor failed";
    EXPECT_EQ(outcome.detail, "Status not known \xE2\x80\x94 check History before trying again.");
    EXPECT_TRUE(app_.pendingOperationIds().empty());
    EXPECT_TRUE(app_.pendingSends().empty());
    // A full refresh is left pending, as only the node's own list can settle what happened.
    EXPECT_TRUE(app_.fullTxRefreshPending());
    for (const AddressInfo& row : app_.state().shieldedAddresses) {
        if (row.address == from_) {
            // 5.0 - 1.0 = 4.0: the amount is not given back, unlike after a known failure.
            EXPECT_DOUBLE_EQ(row.spendable, 4.0);
        }
    }
}

// The match is a case-sensitive search anywhere in the text: a leading "x " does no harm, but a
// small "i" does not match.
TEST(InsufficientFunds, NamesBothNodeTexts) {
    EXPECT_TRUE(isInsufficientFundsError("Insufficient shielded funds, have 1, need 2"));
    EXPECT_TRUE(isInsufficientFundsError("x Insufficient verified funds"));
    EXPECT_FALSE(isInsufficientFundsError("insufficient shielded funds"));
}

class AppOperationTest : public test::ImGuiContextTest {};

TEST_F(AppOperationTest, NoRetryWithoutTheConditionsOfAFeeGap) {
    App app;
    app.addPendingSend("op-z", "zs1source", "zs1dest", 1.5, "", 0.0001);
    app.addPendingSend("op-t", "t1source", "zs1dest", 1.5, "", 0.0001);
    // Each refusal breaks one condition. Here the source is a transparent address.
    EXPECT_FALSE(app.retrySendWithSelfOutput("op-t", "Insufficient shielded funds, have 1.5, need 1.5001"));
    // The 1.4 at hand does not even cover the amount of 1.5, so more than the fee is missing.
    EXPECT_FALSE(app.retrySendWithSelfOutput("op-z", "Insufficient shielded funds, have 1.4, need 1.5001"));
    // With no "have" figure in the text, it cannot be told whether the amount is covered.
    EXPECT_FALSE(app.retrySendWithSelfOutput("op-z", "Insufficient shielded funds, need 1.5001"));
    // No pending send is stored under this id, so there is nothing to repeat.
    EXPECT_FALSE(app.retrySendWithSelfOutput("op-unknown", "Insufficient shielded funds, have 2, need 3"));
    // Covered but not connected: the retry is taken and its refusal reaches the stored callback.
    EXPECT_TRUE(app.retrySendWithSelfOutput("op-z", "Insufficient shielded funds, have 1.5, need 1.5001"));
}

TEST_F(AppOperationTest, PendingRowsAndTheirEnd) {
    App app;
    app.state().shieldedAddresses.push_back({"zs1a", 3.0, "shielded", true, "", 3.0});
    app.state().shieldedConfirmed = 3.0;
    app.state().totalConfirmed = 3.0;
    app.state().totalBalance = 3.0;
    app.state().transactions.push_back({"real", "receive", 3.0, 100, 5, "zs1a", "", ""});
    app.addPendingSend("op1", "zs1a", "zs1b", 1.0, "m", 0.0001);
    // The later details replace the earlier ones in the same row: the address becomes zs1c, and
    // spendable stays at 3.0 - 1.0 = 2.0 instead of falling to 1.0.
    app.addPendingSend("op1", "zs1a", "zs1c", 1.0, "n", 0.0002);  // same id: no second deduction
    ASSERT_EQ(app.state().transactions.size(), 2u);
    EXPECT_EQ(app.state().transactions.front().address, "zs1c");
    EXPECT_DOUBLE_EQ(app.state().shieldedAddresses[0].spendable, 2.0);
    EXPECT_DOUBLE_EQ(app.state().unconfirmedBalance, 1.0);

    // A refresh brought the real transaction first: the placeholder goes.
    app.state().transactions.push_back({"tx1", "send", -1.0, 200, 1, "zs1c", "zs1a", ""});
    // Renaming the placeholder would list tx1 twice, so it is removed instead, leaving "real" and
    // "tx1".
    app.replacePendingTxid("op1", "tx1");
    EXPECT_EQ(app.state().transactions.size(), 2u);
    EXPECT_EQ(app.state().transactions.front().txid, "real");

    app.addPendingSend("op2", "zs1a", "zs1b", 0.5, "", 0.0001);
    // Passing true gives the amount back: spendable went from 2.0 to 1.5 with op2 and returns to
    // 2.0. The 1.0 of op1 stays out.
    app.finishPendingOperations({"op2"}, true);
    EXPECT_DOUBLE_EQ(app.state().shieldedAddresses[0].spendable, 2.0);
    EXPECT_EQ(app.pendingSends().count("op2"), 0u);

    // An empty id is ignored and a repeated one is kept once, so three calls leave one entry.
    app.trackOperation("");
    app.trackOperation("op3");
    app.trackOperation("op3");
    EXPECT_EQ(app.pendingOperationIds().size(), 1u);
    // op3 is tracked but was given no callback, so there is none to run and the answer is false.
    EXPECT_FALSE(app.resolveOperationCallback("op3", SendOutcome::sentAs("x")));
}

}  // namespace
}  // namespace zentara
